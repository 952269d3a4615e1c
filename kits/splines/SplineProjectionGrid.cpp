// The projection grid of a flat curve (see SplineCurve's projection notes): how it is built and
// how a query reads it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kits/splines/SplineCurve.h"

namespace Splines {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The root finder stops when its last step leaves an error (the step's fourth power times the
// entry's bound) below this: a tenth of double rounding of a parameter in [0, 1].
constexpr double kErrorDone = 1e-17;

// What a grid entry knows for every point of its cell. kConvex: the squared distance is strictly
// convex along the stretch, so it has one minimum there, where f = (C - p) . C' changes sign.
// The others: on which side of zero f lies at the stretch's two ends.
enum EntryFlags : uint8_t { kConvex = 1, kLowBelow = 2, kLowAbove = 4, kHighAbove = 8, kHighBelow = 16 };

struct Range {
    double lo = kInf, hi = -kInf;
    void Add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// The least value of a * b for a in [a.lo, a.hi] and b in [b.lo, b.hi].
double MinProduct(const Range& a, const Range& b) {
    return std::min({a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi});
}

// Squared distance from 0 to the interval, and the largest square in it.
double LeastSquare(const Range& r) {
    if (r.lo > 0.0) return r.lo * r.lo;
    if (r.hi < 0.0) return r.hi * r.hi;
    return 0.0;
}
double GreatestSquare(const Range& r) { return std::max(r.lo * r.lo, r.hi * r.hi); }

// The curve's arithmetic in the plane: a flat curve's z terms are exactly zero, so the closest
// point in x and y is the closest point in space.
template <class S>
[[gnu::always_inline]] inline double DistSq2(const S& s, double px, double py, double t) {
    const double x = s.a.x + (s.b.x + (s.c.x + s.d.x * t) * t) * t - px;
    const double y = s.a.y + (s.b.y + (s.c.y + s.d.y * t) * t) * t - py;
    return x * x + y * y;
}

// f = (C(t) - p) . C'(t), half the derivative of the squared distance, and its first three
// derivatives.
template <class S>
[[gnu::always_inline]] inline void HalfSlope2(const S& s, double px, double py, double t, double& f, double& df,
                                              double& ddf, double& dddf) {
    // Estrin's scheme: the powers of t and the pairs of coefficients in parallel.
    const double t2 = t * t;
    const double x = (s.a.x - px + s.b.x * t) + (s.c.x + s.d.x * t) * t2;
    const double y = (s.a.y - py + s.b.y * t) + (s.c.y + s.d.y * t) * t2;
    const double vx = (s.b.x + 2.0 * s.c.x * t) + 3.0 * s.d.x * t2;
    const double vy = (s.b.y + 2.0 * s.c.y * t) + 3.0 * s.d.y * t2;
    const double ax = 2.0 * s.c.x + 6.0 * s.d.x * t;
    const double ay = 2.0 * s.c.y + 6.0 * s.d.y * t;
    f = x * vx + y * vy;
    df = vx * vx + vy * vy + x * ax + y * ay;
    ddf = 3.0 * (vx * ax + vy * ay) + 6.0 * (x * s.d.x + y * s.d.y);
    dddf = 3.0 * (ax * ax + ay * ay) + 24.0 * (vx * s.d.x + vy * s.d.y);
}
template <class S>
[[gnu::always_inline]] inline double HalfSlopeOnly2(const S& s, double px, double py, double t) {
    const double x = s.a.x + (s.b.x + (s.c.x + s.d.x * t) * t) * t - px;
    const double y = s.a.y + (s.b.y + (s.c.y + s.d.y * t) * t) * t - py;
    const double vx = s.b.x + (2.0 * s.c.x + 3.0 * s.d.x * t) * t;
    const double vy = s.b.y + (2.0 * s.c.y + 3.0 * s.d.y * t) * t;
    return x * vx + y * vy;
}

// Where the squared distance is least over [lo, hi] where it is convex (f increases): the root
// of f by Householder's method of order 3 (the error to the fourth power at each step) from `t`, kept inside the bracket by bisection, or an end when f keeps
// one sign there. `flags` carries what is already known of the signs of f at the ends; an end not
// known is looked at only when a step heads beyond it.
template <class S>
double SolveConvex(const S& s, double px, double py, double lo, double hi, uint8_t flags, double bound, double t) {
    if (flags & kLowAbove) return lo;
    if (flags & kHighBelow) return hi;
    // Below xl, f < 0 is established once lowKnown; above xh, f > 0 once highKnown.
    bool lowKnown = (flags & kLowBelow) != 0, highKnown = (flags & kHighAbove) != 0;
    double xl = lo, xh = hi;
    // A start beyond an end (extrapolated from the cell's centre) is nearest at that end.
    t = t > lo ? (t < hi ? t : hi) : (t == t ? lo : 0.5 * (lo + hi));
    for (int iter = 0; iter < 100; ++iter) {
        double f, df, ddf, dddf;
        HalfSlope2(s, px, py, t, f, df, ddf, dddf);
        if (f < 0.0) {
            xl = t;
            lowKnown = true;
        } else if (f > 0.0) {
            xh = t;
            highKnown = true;
        } else {
            break;
        }
        // Householder's step of order 3; Newton's where its denominator fails. From the start a
        // cell gives (within about 1e-5), one step nearly always suffices.
        const double den = 6.0 * df * df * df - 6.0 * f * df * ddf + f * f * dddf;
        double next = den > 0.0 ? t - 3.0 * f * (2.0 * df * df - f * ddf) / den : t - f / df;
        if (next == t) break;  // a step below rounding: converged
        const bool fast = next > xl && next < xh;  // false for a step out of the bracket or NaN
        if (!fast) {
            // Heading past an end whose sign is not known: f >= 0 there (or <= 0 at the top)
            // puts the minimum at that end.
            if (!(next > xl) && !lowKnown) {
                if (HalfSlopeOnly2(s, px, py, lo) >= 0.0) return lo;
                lowKnown = true;
            } else if (!(next < xh) && !highKnown) {
                if (HalfSlopeOnly2(s, px, py, hi) <= 0.0) return hi;
                highKnown = true;
            }
            next = 0.5 * (xl + xh);
        }
        const double step = std::fabs(next - t);
        t = next;
        if (fast ? (step * step) * (step * step) * bound < kErrorDone : !(xh - xl > 1e-15)) break;
    }
    // Stopped (by the loop's cap, or a zero of f) with an end still unknown.
    if (!lowKnown && HalfSlopeOnly2(s, px, py, lo) >= 0.0) return lo;
    if (!highKnown && HalfSlopeOnly2(s, px, py, hi) <= 0.0) return hi;
    return t;
}

double PointChordSq2(double px, double py, double ox, double oy, double dx, double dy, double invLenSq) {
    const double wx = px - ox, wy = py - oy;
    double t = (wx * dx + wy * dy) * invLenSq;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double ex = wx - dx * t, ey = wy - dy * t;
    return ex * ex + ey * ey;
}

}  // namespace

void SplineCurve::BuildGrid() {
    ProjectionGrid& g = m_grid;
    g.nx = g.ny = 0;
    g.cellStart.clear();
    g.entries.clear();
    // Building costs every cell a look at every chord: a long spline keeps to the chord method.
    if (m_segments.empty() || m_chords.empty() || m_chords.size() > size_t(kMaxGridChords)) return;
    const double z = m_segments[0].a.z;
    for (const Segment& s : m_segments)
        if (s.a.z != z || s.b.z != 0.0 || s.c.z != 0.0 || s.d.z != 0.0) return;

    // The curve lies within `deviation` of its chords.
    Range bx, by;
    for (const Chord& c : m_chords) {
        for (double e : {c.origin.x, c.origin.x + c.dir.x}) {
            bx.Add(e - c.deviation);
            bx.Add(e + c.deviation);
        }
        for (double e : {c.origin.y, c.origin.y + c.dir.y}) {
            by.Add(e - c.deviation);
            by.Add(e + c.deviation);
        }
    }
    const double extent = std::max(bx.hi - bx.lo, by.hi - by.lo);
    if (!(extent > 1e-9) || !std::isfinite(extent)) return;  // a curve of one point needs no grid
    const double margin = kGridMargin * extent;
    const double wx = bx.hi - bx.lo + 2 * margin, wy = by.hi - by.lo + 2 * margin;
    const double side = std::max(wx, wy) / kGridCells;
    const int nx = std::clamp(int(std::ceil(wx / side - 1e-9)), 1, kGridCells);
    const int ny = std::clamp(int(std::ceil(wy / side - 1e-9)), 1, kGridCells);
    g.originX = bx.lo - margin;
    g.originY = by.lo - margin;
    g.cellX = wx / nx;
    g.cellY = wy / ny;
    g.invX = 1.0 / g.cellX;
    g.invY = 1.0 / g.cellY;
    g.z = z;

    const int perSeg = m_chordsPerSegment;
    const size_t chordCount = m_chords.size();
    g.chordT.resize(size_t(perSeg) + 1);
    for (int k = 0; k <= perSeg; ++k) g.chordT[size_t(k)] = double(k) / perSeg;
    // Cells are widened a little so that a point rounded into a cell from just outside it is
    // still covered by what was proven for the cell.
    const double slack = 1e-7 * std::max(g.cellX, g.cellY);
    const double halfDiagonal = 0.5 * std::hypot(g.cellX, g.cellY) + slack;
    // Rounding in the distances below is far smaller than this.
    const double tolerance = 1e-9 * (extent + std::fabs(g.originX) + std::fabs(g.originY));

    // What a chord's stretch of the curve spans, from the Bezier hulls of C, C' and C'' over it:
    // the part of the convexity and error bounds below that does not depend on the cell.
    struct ChordHull {
        Range px, py, vx, vy, ax, ay;
        double speedMin, speed, accel, jerk;
    };
    std::vector<ChordHull> hulls(chordCount);
    for (size_t k = 0; k < chordCount; ++k) {
        const Segment& s = m_segments[k / size_t(perSeg)];
        const double t0 = g.chordT[k % size_t(perSeg)], t1 = g.chordT[k % size_t(perSeg) + 1], h = t1 - t0;
        const Vec3d p0 = Pos(s, t0), p3 = Pos(s, t1), v0 = Deriv(s, t0), v1 = Deriv(s, t1);
        const Vec3d a0 = Deriv2(s, t0), a1 = Deriv2(s, t1);
        const Vec3d p1 = p0 + v0 * (h / 3.0), p2 = p3 - v1 * (h / 3.0), vm = v0 + a0 * (h / 2.0);
        ChordHull& u = hulls[k];
        for (const Vec3d& q : {p0, p1, p2, p3}) u.px.Add(q.x), u.py.Add(q.y);
        for (const Vec3d& q : {v0, vm, v1}) u.vx.Add(q.x), u.vy.Add(q.y);
        for (const Vec3d& q : {a0, a1}) u.ax.Add(q.x), u.ay.Add(q.y);
        u.speedMin = LeastSquare(u.vx) + LeastSquare(u.vy);
        u.speed = std::sqrt(GreatestSquare(u.vx) + GreatestSquare(u.vy));
        u.accel = std::sqrt(GreatestSquare(u.ax) + GreatestSquare(u.ay));
        u.jerk = 6.0 * std::sqrt(s.d.x * s.d.x + s.d.y * s.d.y);
    }

    std::vector<double> dist(chordCount);
    std::vector<int> picked;
    struct Pending {
        GridEntry entry;
        double key;
    };
    std::vector<Pending> pending;
    g.cellStart.reserve(size_t(nx) * ny + 1);

    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            const double x0 = g.originX + ix * g.cellX - slack, x1 = g.originX + (ix + 1) * g.cellX + slack;
            const double y0 = g.originY + iy * g.cellY - slack, y1 = g.originY + (iy + 1) * g.cellY + slack;
            const double cx = g.originX + (ix + 0.5) * g.cellX, cy = g.originY + (iy + 0.5) * g.cellY;
            g.cellStart.push_back(uint32_t(g.entries.size()));

            // Every point of the cell has a point of the curve within `reach`; a chord whose
            // stretch keeps farther than that from the whole cell cannot hold its closest point.
            double reach = kInf;
            for (size_t k = 0; k < chordCount; ++k) {
                const Chord& c = m_chords[k];
                dist[k] = std::sqrt(PointChordSq2(cx, cy, c.origin.x, c.origin.y, c.dir.x, c.dir.y, c.invLenSq));
                reach = std::min(reach, dist[k] + c.deviation);
            }
            reach += halfDiagonal + tolerance;
            picked.clear();
            for (size_t k = 0; k < chordCount; ++k)
                if (dist[k] - m_chords[k].deviation - halfDiagonal <= reach) picked.push_back(int(k));

            // Convex along a chord for the whole cell: |C'|^2 + (C - p) . C'' > 0, bounded below
            // from the chord's hulls and the cell's box; with a bound on |C - p| for the error constant.
            struct ChordBounds {
                double low, reach, speed, accel, jerk;
                bool Convex() const { return speed > 0.0 && low > 1e-6 * speed * speed; }
            };
            auto boundsOf = [&](int k) {
                const ChordHull& u = hulls[size_t(k)];
                const Range ex{u.px.lo - x1, u.px.hi - x0}, ey{u.py.lo - y1, u.py.hi - y0};
                ChordBounds b;
                b.low = u.speedMin + MinProduct(ex, u.ax) + MinProduct(ey, u.ay);
                b.reach = std::sqrt(GreatestSquare(ex) + GreatestSquare(ey));
                b.speed = u.speed;
                b.accel = u.accel;
                b.jerk = u.jerk;
                return b;
            };
            // With f' >= low, |f''| <= 3 |C'| |C''| + |C - p| |C'''|, |f'''| <= 3 |C''|^2 + 4 |C'| |C'''|
            // and |f''''| <= 10 |C''| |C'''|: with c_k = f^(k) / (k! f'), a step of Householder's
            // method of order 3 leaves an error of (c2^3 - 2 c2 c3 + c4) h^4.
            auto errorConstantOf = [](const ChordBounds& b) {
                const double c2 = (3.0 * b.speed * b.accel + b.reach * b.jerk) / (2.0 * b.low);
                const double c3 = (3.0 * b.accel * b.accel + 4.0 * b.speed * b.jerk) / (6.0 * b.low);
                const double c4 = 10.0 * b.accel * b.jerk / (24.0 * b.low);
                return c2 * c2 * c2 + 2.0 * c2 * c3 + c4;
            };

            pending.clear();
            for (size_t i = 0; i < picked.size();) {
                const int k = picked[i];
                const int seg = k / perSeg;
                GridEntry e{};
                e.segment = seg;
                e.firstChord = e.lastChord = uint8_t(k % perSeg);
                double key = dist[size_t(k)];
                size_t j = i + 1;
                double bound = 0.0;
                if (const ChordBounds b = boundsOf(k); b.Convex()) {
                    e.flags = kConvex;
                    bound = errorConstantOf(b);
                    // Neighbouring convex chords of the segment are one convex stretch.
                    while (j < picked.size() && picked[j] == picked[j - 1] + 1 && picked[j] / perSeg == seg) {
                        const ChordBounds next = boundsOf(picked[j]);
                        if (!next.Convex()) break;
                        bound = std::max(bound, errorConstantOf(next));
                        e.lastChord = uint8_t(picked[j] % perSeg);
                        key = std::min(key, dist[size_t(picked[j])]);
                        ++j;
                    }
                }
                // Rounded up, so that the float never claims less than the bound.
                e.errorBound = float(bound * (1.0 + 1e-6));
                i = j;
                const Segment& s = m_segments[size_t(seg)];
                const double lo = g.chordT[e.firstChord], hi = g.chordT[e.lastChord + 1u];
                // Start at the foot of the centre on the nearest of the stretch's chords.
                double t = 0.5 * (lo + hi);
                for (int c = e.firstChord; c <= e.lastChord; ++c) {
                    const size_t k = size_t(seg) * size_t(perSeg) + size_t(c);
                    if (dist[k] != key) continue;
                    const Chord& ch = m_chords[k];
                    const double foot = std::clamp(((cx - ch.origin.x) * ch.dir.x + (cy - ch.origin.y) * ch.dir.y) * ch.invLenSq, 0.0, 1.0);
                    t = g.chordT[size_t(c)] + foot * (g.chordT[size_t(c) + 1] - g.chordT[size_t(c)]);
                    break;
                }
                if (e.flags & kConvex) {
                    // f at an end is linear in the point, so its bounds over the cell are at corners.
                    auto endBounds = [&](double te, double& fMin, double& fMax, double& tol) {
                        const Vec3d c = Pos(s, te), v = Deriv(s, te);
                        const double base = c.x * v.x + c.y * v.y;
                        fMax = base - (v.x > 0 ? x0 : x1) * v.x - (v.y > 0 ? y0 : y1) * v.y;
                        fMin = base - (v.x > 0 ? x1 : x0) * v.x - (v.y > 0 ? y1 : y0) * v.y;
                        tol = 1e-9 * std::sqrt(v.x * v.x + v.y * v.y) * (extent + std::fabs(c.x) + std::fabs(c.y));
                    };
                    double fMin, fMax, tol;
                    endBounds(lo, fMin, fMax, tol);
                    if (fMax < -tol) e.flags |= kLowBelow;
                    if (fMin > tol) e.flags |= kLowAbove;
                    endBounds(hi, fMin, fMax, tol);
                    if (fMin > tol) e.flags |= kHighAbove;
                    if (fMax < -tol) e.flags |= kHighBelow;
                    t = SolveConvex(s, cx, cy, lo, hi, kConvex, e.errorBound, t);
                    if (t > lo && t < hi) {
                        // How the closest parameter moves with the point, from f(t(p), p) = 0:
                        // t' = C' / f' and t'' = -(f'' t' t'^T - C'' t'^T - t' C''^T) / f'.
                        double f, df, ddf, dddf;
                        HalfSlope2(s, cx, cy, t, f, df, ddf, dddf);
                        const Vec3d v = Deriv(s, t), a = Deriv2(s, t);
                        const double gx = v.x / df, gy = v.y / df;
                        e.gradX = float(gx);
                        e.gradY = float(gy);
                        e.hessXX = float(-0.5 * (ddf * gx * gx - 2.0 * a.x * gx) / df);
                        e.hessXY = float(-(ddf * gx * gy - a.y * gx - a.x * gy) / df);
                        e.hessYY = float(-0.5 * (ddf * gy * gy - 2.0 * a.y * gy) / df);
                    }
                } else {
                    MinimiseOnSegment(s, Vec3d(cx, cy, z), lo, hi, t, t);
                }
                e.start = float(t);
                pending.push_back({e, key});
            }
            // The likeliest stretch first, so that its answer prunes the others.
            std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.key < b.key; });
            for (const Pending& p : pending) g.entries.push_back(p.entry);
        }
    g.cellStart.push_back(uint32_t(g.entries.size()));
    g.nx = nx;
    g.ny = ny;
}

bool SplineCurve::ProjectOnGrid(const Vec3d& p, double& uOut) const {
    const ProjectionGrid& g = m_grid;
    const double fx = (p.x - g.originX) * g.invX, fy = (p.y - g.originY) * g.invY;
    if (!(fx >= 0.0 && fy >= 0.0 && fx < double(g.nx) && fy < double(g.ny))) return false;  // NaN too
    const int ix = std::min(int(fx), g.nx - 1), iy = std::min(int(fy), g.ny - 1);
    const size_t cell = size_t(iy) * size_t(g.nx) + size_t(ix);
    const double dx = p.x - (g.originX + (ix + 0.5) * g.cellX), dy = p.y - (g.originY + (iy + 0.5) * g.cellY);
    const uint32_t begin = g.cellStart[cell], end = g.cellStart[cell + 1];
    const int perSeg = m_chordsPerSegment;
    double bestSq = kInf, bestU = 0.0;
    for (uint32_t i = begin; i < end; ++i) {
        const GridEntry& e = g.entries[i];
        const size_t base = size_t(e.segment) * size_t(perSeg);
        if (i > begin) {
            const double bestDist = std::sqrt(bestSq);
            bool open = false;
            for (int k = e.firstChord; k <= e.lastChord && !open; ++k) {
                const Chord& c = m_chords[base + size_t(k)];
                const double reach = bestDist + c.deviation;
                open = PointChordSq2(p.x, p.y, c.origin.x, c.origin.y, c.dir.x, c.dir.y, c.invLenSq) < reach * reach;
            }
            if (!open) continue;
        }
        const Segment& s = m_segments[size_t(e.segment)];
        const double lo = g.chordT[e.firstChord], hi = g.chordT[e.lastChord + 1u];
        const double start = double(e.start) + double(e.gradX) * dx + double(e.gradY) * dy +
                             (double(e.hessXX) * dx + double(e.hessXY) * dy) * dx + double(e.hessYY) * dy * dy;
        double t, d;
        if (e.flags & kConvex) {
            t = SolveConvex(s, p.x, p.y, lo, hi, e.flags, e.errorBound, start);
            // A cell's only stretch needs no distance to compare.
            d = end - begin > 1 ? DistSq2(s, p.x, p.y, t) : 0.0;
        } else {
            d = MinimiseOnSegment(s, Vec3d(p.x, p.y, g.z), lo, hi, start, t);
        }
        if (d < bestSq) {
            bestSq = d;
            bestU = e.segment + t;
        }
    }
    if (!(bestSq < kInf)) return false;
    uOut = bestU;
    return true;
}

}  // namespace Splines
