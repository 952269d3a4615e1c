/*
 * Turns control points into one cubic per segment plus an arc-length table, and answers position,
 * sample and closest-point queries from them. Callers speak in percents of length, while the inner
 * work uses a parameter u, the segment index plus a t in [0, 1]; PercentToParam and ParamToPercent
 * convert between the two through the table. Build comes first and discards all derived data.
 * PrepareProjection must follow it before ProjectCached can search, since without chords that
 * returns the start of the range. ProjectCalculated and ProjectScan need only Build.
 */
#include "kits/splines/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Splines {
namespace {

constexpr double kTiny = 1e-12;
constexpr double kInf = std::numeric_limits<double>::infinity();

// 5-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, so a table step of a
// cubic's speed is integrated to rounding.
constexpr double kGaussX[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
constexpr double kGaussW[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                               0.2369268850561891};

double Clamp01(double v) {
    // NaN goes to 0: a broken percent must not reach an index computation.
    if (!(v >= 0.0)) return 0.0;
    return v > 1.0 ? 1.0 : v;
}

// Squared distance from p to the segment origin + dir * [0, 1]; `foot` receives the parameter.
double PointSegmentSq(const Vec3d& p, const Vec3d& origin, const Vec3d& dir, double invLenSq, double& foot) {
    Vec3d w = p - origin;
    // A chord of zero length comes with invLenSq 0, so t is 0 and the distance is measured to its
    // origin.
    double t = Vec3d::Dot(w, dir) * invLenSq;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    foot = t;
    return (w - dir * t).SqrMagnitude();
}

// NaN also ends at the fallback, because the comparison is then false.
inline Vec3d NormalizedOr(const Vec3d& v, const Vec3d& fallback) {
    double m = v.Magnitude();
    return m > kTiny ? v / m : fallback;
}

// A unit vector perpendicular to `f`, as close to `hint` as possible.
inline Vec3d Perpendicular(const Vec3d& f, const Vec3d& hint) {
    // Takes away the part of the hint that runs along `f`, which must be a unit vector. With f =
    // (1, 0, 0) and hint (1, 0, -1), u is (0, 0, -1).
    Vec3d u = hint - f * Vec3d::Dot(hint, f);
    const double m2 = u.SqrMagnitude();
    // Already a unit vector (a flat curve's normal, the usual case): the root and the division
    // below would give it back unchanged.
    if (m2 == 1.0) return u;
    double m = std::sqrt(m2);
    if (m > 1e-9) return u / m;
    // The hint runs along `f`, so another axis stands in. The 0.9 test picks one well away from
    // `f`, which keeps the length divided by below clear of zero.
    Vec3d alt = std::fabs(f.z) < 0.9 ? Vec3d{0, 0, -1} : Vec3d{1, 0, 0};
    u = alt - f * Vec3d::Dot(alt, f);
    return u / u.Magnitude();
}

// Cubic Hermite basis and its derivative.
double HermiteValue(const double s0, double s1, double d0, double d1, double t) {
    // Runs from s0 at t = 0 to s1 at t = 1 with slopes d0 and d1 there. With s0 = 0 and the other
    // three 1 it reduces to t, the case of constant speed.
    double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * s0 + (t3 - 2 * t2 + t) * d0 + (-2 * t3 + 3 * t2) * s1 + (t3 - t2) * d1;
}
double HermiteSlope(double s0, double s1, double d0, double d1, double t) {
    double t2 = t * t;
    return (6 * t2 - 6 * t) * s0 + (3 * t2 - 4 * t + 1) * d0 + (-6 * t2 + 6 * t) * s1 + (3 * t2 - 2 * t) * d1;
}

}  // namespace

// Fills the segments, then the length table, then the drawing samples. The order matters: the
// table integrates the segments, and the samples get their percents from the table.
void SplineCurve::Build(std::span<const Vec3d> points, std::span<const Vec3d> normals, SplineType type,
                        int sampleRate) {
    m_segments.clear();
    m_steps.clear();
    m_samples.clear();
    m_chords.clear();
    m_grid.nx = m_grid.ny = 0;
    m_grid.cellStart.clear();
    m_grid.entries.clear();
    // Together with the emptied chord list, this keeps PrepareProjection from taking the old cache
    // for a current one.
    m_chordsPerSegment = 0;
    m_length = 0;
    m_linear = type == SplineType::Linear;
    // A point with no normal, or one of no length, gets (0, 0, -1).
    auto normalOf = [&](size_t i) {
        return i < normals.size() ? NormalizedOr(normals[i], {0, 0, -1}) : Vec3d{0, 0, -1};
    };

    const size_t n = points.size();
    // Stands for the whole curve when there are fewer than two points; with none at all it is the
    // origin.
    m_single = n > 0 ? points[0] : Vec3d{};
    m_singleNormal = n > 0 ? normalOf(0) : Vec3d{0, 0, -1};
    if (n >= 2) {
        m_segments.resize(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) {
            Segment& s = m_segments[i];
            const Vec3d& p1 = points[i];
            const Vec3d& p2 = points[i + 1];
            s.n0 = normalOf(i);
            s.n1 = normalOf(i + 1);
            // The direction to fall back on where the derivative vanishes. Coinciding points have
            // none, so they get (0, 1, 0).
            s.chord = NormalizedOr(p2 - p1, {0, 1, 0});
            // This is the square root of the distance, so the 1e-6 limit below means points closer
            // than 1e-12.
            double d12 = std::sqrt((p2 - p1).Magnitude());
            if (m_linear || d12 < 1e-6) {
                // A straight segment is a cubic with no square or cube term: a + b * t.
                s.a = p1;
                s.b = p2 - p1;
                s.c = s.d = Vec3d{};
                continue;
            }
            // The ends continue the curve by reflection, so the first and last segments leave
            // their points heading at the next point rather than bending back.
            Vec3d p0 = i > 0 ? points[i - 1] : p1 * 2.0 - p2;
            Vec3d p3 = i + 2 < n ? points[i + 2] : p2 * 2.0 - p1;
            // Centripetal knot spacing: the square root of the distance between points.
            double d01 = std::sqrt((p1 - p0).Magnitude());
            double d23 = std::sqrt((p3 - p2).Magnitude());
            if (d01 < 1e-6) d01 = d12;  // a repeated point contributes no direction
            if (d23 < 1e-6) d23 = d12;
            // Tangents in knot time, where the segment is d12 long. For points at 0, 1, 2 and 3 on
            // a line each distance is 1, so m1 = 1 - 2/2 + 1 = 1.
            Vec3d m1 = (p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12;
            Vec3d m2 = (p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23;
            // Multiplying by d12 turns them into derivatives over t in [0, 1]. Neighbours with
            // different d12 thus share a direction at their joint but not a speed in t, which is
            // why the length table keeps slopes for both ends of each step.
            m1 = m1 * d12;
            m2 = m2 * d12;
            // Coefficients of a + b t + c t^2 + d t^3, which meets p1 with slope m1 at t = 0 and
            // p2 with slope m2 at t = 1. With the points 0, 1, 2 and 3 above, c and d come out 0,
            // a straight line.
            s.a = p1;
            s.b = m1;
            s.c = p1 * -3.0 - m1 * 2.0 + p2 * 3.0 - m2;
            s.d = p1 * 2.0 + m1 - p2 * 2.0 + m2;
        }

        // Arc-length table.
        const double h = 1.0 / kLengthSteps;
        // One flat table for the whole curve: step j of segment i is at i * kLengthSteps + j.
        // PercentToParam relies on this numbering to get u from a step index.
        m_steps.resize(m_segments.size() * kLengthSteps);
        double total = 0;
        for (size_t i = 0; i < m_segments.size(); ++i) {
            const Segment& s = m_segments[i];
            for (int j = 0; j < kLengthSteps; ++j) {
                double t0 = j * h, t1 = (j + 1) * h;
                LengthStep& st = m_steps[i * kLengthSteps + j];
                // s0 and s1 are lengths from the start of the curve, so each step begins where the
                // last one ended and the table is sorted for the binary search.
                st.s0 = total;
                total += SegmentSpeedIntegral(s, t0, t1);
                st.s1 = total;
                // Speed times h is the slope per unit of the position inside the step, the form
                // HermiteValue takes.
                st.d0 = Deriv(s, t0).Magnitude() * h;
                st.d1 = Deriv(s, t1).Magnitude() * h;
            }
        }
        m_length = total;
    }
    BuildSamples(type, sampleRate);
}

double SplineCurve::SegmentSpeedIntegral(const Segment& s, double t0, double t1) const {
    // Maps [-1, 1] onto [t0, t1]. The weights add up to 2, so a constant speed of 3 over [0, 0.5]
    // gives 3 * 2 * 0.25 = 1.5.
    double half = 0.5 * (t1 - t0), mid = 0.5 * (t1 + t0), sum = 0;
    for (int k = 0; k < 5; ++k) sum += kGaussW[k] * Deriv(s, mid + half * kGaussX[k]).Magnitude();
    return sum * half;
}

void SplineCurve::BuildSamples(SplineType type, int sampleRate) {
    // A curve without segments still yields one sample, so the list is not empty after Build.
    if (m_segments.empty()) {
        SplineSample s;
        s.position = m_single.ToFloat();
        s.up = m_singleNormal.ToFloat();
        s.forward = Perpendicular(m_singleNormal, {0, 1, 0}).ToFloat();
        m_samples.push_back(s);
        return;
    }
    const int nseg = segmentCount();
    // A straight segment needs only its ends, so the sample rate has no effect on a linear curve.
    const int perSeg = type == SplineType::Linear ? 1 : std::clamp(sampleRate, 1, kMaxSampleRate);
    // Neighbouring segments share their boundary sample, and the extra one closes the end: 3
    // segments at rate 10 make 31.
    m_samples.resize(size_t(nseg) * perSeg + 1);
    for (int i = 0; i < nseg; ++i)
        for (int k = 0; k < perSeg; ++k) {
            // Samples are evenly spaced in t, not in length, so their percents are generally
            // uneven.
            double u = i + double(k) / perSeg;
            SampleAtParam(u, ParamToPercent(u), m_samples[size_t(i) * perSeg + k]);
        }
    SampleAtParam(nseg, 1.0, m_samples.back());
    if (type == SplineType::Linear)
        for (int i = 1; i < nseg; ++i) {
            // A corner faces along the mean of its two directions, so a ring there does not twist.
            Vec3d in = m_segments[i - 1].chord, out = m_segments[i].chord;
            // When the curve doubles back on itself the two directions cancel, and the outgoing
            // one is used.
            Vec3d f = NormalizedOr(in + out, out);
            SplineSample& s = m_samples[i];
            s.forward = f.ToFloat();
            // SampleAtParam made this up vector perpendicular to the outgoing direction alone, so
            // it has to be squared against the mean. Evaluate does not do this averaging at a
            // corner.
            s.up = Perpendicular(f, Vec3d(s.up)).ToFloat();
        }
}

// u = 2.25 gives segment 2 at t = 0.25, and a whole number gives the start of that segment. The
// end of the curve is the last segment at t = 1, so the index stays in range. NaN goes to the
// start. Callers must first make sure there is a segment.
void SplineCurve::SplitParam(double u, int& seg, double& t) const {
    const int nseg = segmentCount();
    if (!(u > 0.0)) {
        seg = 0;
        t = 0.0;
        return;
    }
    if (u >= nseg) {
        seg = nseg - 1;
        t = 1.0;
        return;
    }
    seg = int(u);
    t = u - seg;
}

double SplineCurve::PercentToParam(double percent) const {
    if (m_segments.empty()) return 0.0;
    percent = Clamp01(percent);
    const double nseg = segmentCount();
    if (percent <= 0.0) return 0.0;
    if (percent >= 1.0) return nseg;
    // All points coincide, so there is no length to measure and the percent is spread evenly over
    // the segments.
    if (m_length <= kTiny) return percent * nseg;
    const double s = percent * m_length;
    // The last step that starts at or before s (zero-length steps are skipped over).
    auto it = std::upper_bound(m_steps.begin(), m_steps.end(), s,
                               [](double v, const LengthStep& st) { return v < st.s0; });
    size_t j = it == m_steps.begin() ? 0 : size_t(it - m_steps.begin()) - 1;
    const LengthStep& st = m_steps[j];
    double span = st.s1 - st.s0;
    double tau = 0.0;
    if (span > kTiny) {
        // Newton on the Hermite length polynomial, kept inside the step by bisection.
        double lo = 0.0, hi = 1.0;
        // The first guess takes the speed inside the step as constant.
        tau = std::clamp((s - st.s0) / span, 0.0, 1.0);
        for (int iter = 0; iter < 30; ++iter) {
            double f = HermiteValue(st.s0, st.s1, st.d0, st.d1, tau) - s;
            // A residual within rounding of s is as good as it gets: a tolerance on tau alone is
            // finer than the length arithmetic resolves, and the loop would run to its cap.
            if (std::fabs(f) <= 4e-16 * s) break;
            // The length grows with tau, so the sign of the residual tells which side the answer
            // is on.
            if (f < 0) lo = tau; else hi = tau;
            double df = HermiteSlope(st.s0, st.s1, st.d0, st.d1, tau);
            double next = df > kTiny ? tau - f / df : 0.5 * (lo + hi);
            // A Newton step that leaves the bracket, or is NaN, is replaced by the midpoint.
            if (!(next >= lo && next <= hi)) next = 0.5 * (lo + hi);
            if (std::fabs(next - tau) < 1e-15) {
                tau = next;
                break;
            }
            tau = next;
        }
    }
    // Steps are numbered across all segments, so this is u itself. With 8 steps per segment, step
    // 19 and tau 0.5 would give 19.5 / 8 = 2.4375, inside segment 2.
    return (double(j) + tau) / kLengthSteps;
}

double SplineCurve::ParamToPercent(double u) const {
    if (m_segments.empty()) return 0.0;
    const double nseg = segmentCount();
    if (!(u > 0.0)) return 0.0;
    if (u >= nseg) return 1.0;
    if (m_length <= kTiny) return u / nseg;
    double x = u * kLengthSteps;
    size_t j = std::min(size_t(x), m_steps.size() - 1);
    const LengthStep& st = m_steps[j];
    // Evaluates the same polynomial that PercentToParam solves, so the two conversions undo each
    // other up to rounding.
    double s = HermiteValue(st.s0, st.s1, st.d0, st.d1, x - double(j));
    return Clamp01(s / m_length);
}

double SplineCurve::PointPercent(int index) const {
    if (m_segments.empty() || index <= 0) return 0.0;
    // An index past the last point gives 1, as ParamToPercent stops at the end.
    return ParamToPercent(double(index));
}

Vec3d SplineCurve::PositionAtParam(double u) const {
    if (m_segments.empty()) return m_single;
    int seg;
    double t;
    SplitParam(u, seg, t);
    return Pos(m_segments[seg], t);
}

void SplineCurve::SampleAtParam(double u, double percent, SplineSample& out) const {
    // Stored as given, not worked out from u: the caller must pass the percent that belongs to u,
    // which lets exact values such as 1.0 through unrounded.
    out.percent = percent;
    if (m_segments.empty()) {
        out.position = m_single.ToFloat();
        out.up = m_singleNormal.ToFloat();
        out.forward = Perpendicular(m_singleNormal, {0, 1, 0}).ToFloat();
        return;
    }
    int seg;
    double t;
    SplitParam(u, seg, t);
    const Segment& s = m_segments[seg];
    Vec3d f = NormalizedOr(Deriv(s, t), s.chord);
    out.position = Pos(s, t).ToFloat();
    out.forward = f.ToFloat();
    // Normals are blended between the two end points and then made perpendicular to the direction
    // of travel at this spot.
    out.up = Perpendicular(f, Vec3d::Lerp(s.n0, s.n1, t)).ToFloat();
}

void SplineCurve::Evaluate(double percent, SplineSample& out) const {
    percent = Clamp01(percent);
    SampleAtParam(PercentToParam(percent), percent, out);
}

Vec3d SplineCurve::EvaluatePosition(double percent) const { return PositionAtParam(PercentToParam(percent)); }

// ---- projection -------------------------------------------------------------------------

void SplineCurve::PrepareProjection(int subdivisions) {
    // A straight segment is its own chord, so splitting it would gain nothing.
    const int perSeg = m_linear ? 1 : std::clamp(subdivisions, 1, kMaxSubdivisions);
    // Asking again for the count in place returns here, without allocating.
    if (perSeg == m_chordsPerSegment && !m_chords.empty()) return;
    m_chordsPerSegment = perSeg;
    m_chords.resize(m_segments.size() * perSeg);
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const Segment& s = m_segments[i];
        for (int k = 0; k < perSeg; ++k) {
            double t0 = double(k) / perSeg, t1 = double(k + 1) / perSeg;
            Chord& c = m_chords[i * perSeg + k];
            Vec3d a = Pos(s, t0), b = Pos(s, t1);
            c.origin = a;
            c.dir = b - a;
            double lenSq = c.dir.SqrMagnitude();
            c.invLenSq = lenSq > 0 ? 1.0 / lenSq : 0.0;
            // The cubic over [t0, t1] lies in the convex hull of its Bezier points; the two end
            // points are on the chord, so the inner two bound its distance from the chord.
            double third = (t1 - t0) / 3.0, foot;
            Vec3d b1 = a + Deriv(s, t0) * third;
            Vec3d b2 = b - Deriv(s, t1) * third;
            double dev = std::max(PointSegmentSq(b1, c.origin, c.dir, c.invLenSq, foot),
                                  PointSegmentSq(b2, c.origin, c.dir, c.invLenSq, foot));
            // A little slack covers rounding in the query's own distance arithmetic.
            c.deviation = std::sqrt(dev) * (1.0 + 1e-9) + 1e-12;
        }
    }
    BuildGrid();
}

// Returns the smallest squared distance from p to the segment within [lo, hi] and puts its
// parameter in tOut. `start` is a guess that steers the search but does not limit it.
double SplineCurve::MinimiseOnSegment(const Segment& s, const Vec3d& p, double lo, double hi, double start,
                                      double& tOut) const {
    // f(t) = (C(t) - p) . C'(t) is half the derivative of the squared distance; a minimum inside
    // [lo, hi] is where f crosses from negative to positive.
    auto f = [&](double t) { return Vec3d::Dot(Pos(s, t) - p, Deriv(s, t)); };
    auto dist = [&](double t) { return (Pos(s, t) - p).SqrMagnitude(); };
    auto rootIn = [&](double xl, double xh, double t) {
        // Newton with bisection safeguard; f(xl) < 0 < f(xh).
        double dxOld = xh - xl, dx = dxOld;
        Vec3d c = Pos(s, t) - p, d1 = Deriv(s, t);
        double fv = Vec3d::Dot(c, d1);
        // The derivative of f, by the product rule: C'.C' + (C - p).C''.
        double df = Vec3d::Dot(d1, d1) + Vec3d::Dot(c, Deriv2(s, t));
        for (int iter = 0; iter < 60; ++iter) {
            // The first test is true when the Newton step would land outside [xl, xh], the second
            // when it would not be at most half the step before last. Either way the interval is
            // halved instead, so progress does not depend on a good slope.
            if ((((t - xh) * df - fv) * ((t - xl) * df - fv) > 0.0) || (std::fabs(2.0 * fv) > std::fabs(dxOld * df))) {
                dxOld = dx;
                dx = 0.5 * (xh - xl);
                t = xl + dx;
            } else {
                dxOld = dx;
                dx = fv / df;
                t -= dx;
            }
            if (std::fabs(dx) < 1e-15) break;
            c = Pos(s, t) - p;
            d1 = Deriv(s, t);
            fv = Vec3d::Dot(c, d1);
            if (fv == 0.0) break;
            df = Vec3d::Dot(d1, d1) + Vec3d::Dot(c, Deriv2(s, t));
            // Keeps f negative at xl and positive at xh, so the root stays bracketed.
            if (fv < 0.0) xl = t; else xh = t;
        }
        return t;
    };

    start = std::clamp(start, lo, hi);
    double best = kInf, bestT = lo;
    auto consider = [&](double t) {
        double d = dist(t);
        if (d < best) {
            best = d;
            bestT = t;
        }
    };
    if (hi - lo <= 0.0) {
        consider(lo);
        tOut = bestT;
        return best;
    }
    // Probe f at a few points (and at the chord's foot, the likeliest answer): a point near the
    // centre of a bend sees the distance nearly flat, with a maximum between two minima, and a
    // sign test at the ends alone would take the maximum for an end minimum.
    constexpr int kProbes = 4;
    double xs[kProbes + 2], fs[kProbes + 2];
    int n = 0;
    // The guess is slotted in where it belongs: for [0, 1] and start 0.3 the probes are 0, 0.25,
    // 0.3, 0.5, 0.75 and 1, which fills the arrays. A guess that equals a probe is not added
    // twice, so neighbours stay distinct.
    for (int i = 0; i <= kProbes; ++i) {
        double x = i == kProbes ? hi : lo + (hi - lo) * i / kProbes;
        if (n > 0 && xs[n - 1] < start && start < x) {
            xs[n] = start;
            fs[n++] = f(start);
        }
        xs[n] = x;
        fs[n++] = f(x);
    }
    // An end is a minimum when the distance does not shrink on the way into the range: f not
    // negative at lo, or not positive at hi.
    if (fs[0] >= 0.0) consider(lo);
    if (fs[n - 1] <= 0.0) consider(hi);
    for (int i = 0; i + 1 < n; ++i) {
        // A probe that hits zero may be a maximum; it does no harm, as consider() keeps it only if
        // it is nearer.
        if (i > 0 && fs[i] == 0.0) consider(xs[i]);
        // A change from positive to negative is a maximum and is passed over.
        if (fs[i] < 0.0 && fs[i + 1] > 0.0) {
            double guess = xs[i] == start ? xs[i] : (xs[i + 1] == start ? xs[i + 1] : 0.5 * (xs[i] + xs[i + 1]));
            consider(rootIn(xs[i], xs[i + 1], guess));
        }
    }
    if (best == kInf) consider(start);  // only reached with NaN input
    tOut = bestT;
    return best;
}

// Splits the chord number into segment and part: with 4 chords per segment, chord 9 is part 1 of
// segment 2, t from 0.25 to 0.5. A range starting at u = 2.3 cuts that to 0.3 to 0.5.
double SplineCurve::RefineChord(int c, const Vec3d& p, double uFrom, double uTo, double& uOut) const {
    const int perSeg = m_chordsPerSegment;
    const int seg = c / perSeg;
    const int k = c % perSeg;
    double t0 = double(k) / perSeg, t1 = double(k + 1) / perSeg;
    double lo = std::max(t0, uFrom - seg), hi = std::min(t1, uTo - seg);
    // The chord lies outside the range. Infinity loses every comparison in the caller, which then
    // must not read uOut, as it has not been set.
    if (lo > hi) return kInf;
    const Chord& ch = m_chords[c];
    double foot;
    PointSegmentSq(p, ch.origin, ch.dir, ch.invLenSq, foot);
    double t;
    double d = MinimiseOnSegment(m_segments[seg], p, lo, hi, t0 + foot * (t1 - t0), t);
    uOut = seg + t;
    return d;
}

void SplineCurve::ProjectCached(const Vec3d& p, double from, double to, SplineSample& out) const {
    from = Clamp01(from);
    to = Clamp01(to);
    if (from > to) std::swap(from, to);
    if (m_segments.empty() || m_chords.empty() || from == to) {
        Evaluate(from, out);
        return;
    }
    // The grid answers for the whole curve only, so a partial range goes straight to the chord
    // search, as does a point for which ProjectOnGrid returns false.
    if (from == 0.0 && to == 1.0) {
        double u;
        if (ProjectOnGrid(p, u)) {
            SampleAtParam(u, ParamToPercent(u), out);
            return;
        }
    }
    const double uFrom = PercentToParam(from), uTo = PercentToParam(to);
    const int perSeg = m_chordsPerSegment;
    auto chordOf = [&](double u) {
        int seg;
        double t;
        SplitParam(u, seg, t);
        // With 4 chords per segment, u = 2.6 falls on chord 2 * 4 + 2 = 10. At t = 1 the product
        // would name the next segment's first chord, so it is held to the last part.
        return seg * perSeg + std::min(int(t * perSeg), perSeg - 1);
    };
    const int first = chordOf(uFrom), last = chordOf(uTo);

    // Nearest chord first: it nearly always holds the answer, and its distance prunes the rest.
    int nearest = -1;
    double nearestSq = kInf, foot;
    for (int c = first; c <= last; ++c) {
        const Chord& ch = m_chords[c];
        double d = PointSegmentSq(p, ch.origin, ch.dir, ch.invLenSq, foot);
        if (d < nearestSq) {
            nearestSq = d;
            nearest = c;
        }
    }
    if (nearest < 0) {  // NaN point
        Evaluate(from, out);
        return;
    }
    double bestU = uFrom;
    double bestSq = RefineChord(nearest, p, uFrom, uTo, bestU);
    double bestDist = std::sqrt(bestSq);
    for (int c = first; c <= last; ++c) {
        if (c == nearest) continue;
        const Chord& ch = m_chords[c];
        // The curve stays within `deviation` of its chord, so it cannot come nearer than the
        // chord's distance less that much. With a best of 3 and a deviation of 0.1, a chord 3.2
        // away is skipped and one 3.05 away is refined.
        double reach = bestDist + ch.deviation;
        if (PointSegmentSq(p, ch.origin, ch.dir, ch.invLenSq, foot) >= reach * reach) continue;
        double u;
        double d = RefineChord(c, p, uFrom, uTo, u);
        if (d < bestSq) {
            bestSq = d;
            bestU = u;
            bestDist = std::sqrt(d);
        }
    }
    // Going from percent to u and back can round to just outside the range asked for.
    double percent = std::clamp(ParamToPercent(bestU), from, to);
    SampleAtParam(bestU, percent, out);
}

// Scans by percent, then scans again around the best hit, without chords or root finding. Five
// segments at resolution 4 give a first step of 0.05; each pass then covers one step either side
// in 8 parts, for steps of 0.0125 and 0.003125 away from the range's ends. The result is only as
// fine as the last step.
void SplineCurve::ProjectCalculated(const Vec3d& p, double from, double to, int resolution, int iterations,
                                    SplineSample& out) const {
    from = Clamp01(from);
    to = Clamp01(to);
    if (from > to) std::swap(from, to);
    if (m_segments.empty() || from == to) {
        Evaluate(from, out);
        return;
    }
    resolution = std::max(1, resolution);
    // Both carry over between passes, so a later pass cannot make the answer worse. For a NaN
    // point no comparison succeeds and the start of the range is returned.
    double bestP = from, bestSq = kInf;
    auto scan = [&](double lo, double hi, int parts) {
        double step = (hi - lo) / parts;
        for (int k = 0; k <= parts; ++k) {
            double pc = k == parts ? hi : lo + step * k;
            double d = (EvaluatePosition(pc) - p).SqrMagnitude();
            if (d < bestSq) {
                bestSq = d;
                bestP = pc;
            }
        }
        return step;
    };
    double step = scan(from, to, resolution * segmentCount());
    for (int i = 0; i < iterations; ++i) {
        double lo = std::max(from, bestP - step), hi = std::min(to, bestP + step);
        step = scan(lo, hi, 2 * resolution);
    }
    Evaluate(bestP, out);
}

void SplineCurve::ProjectScan(const Vec3d& p, double from, double to, int samplesPerSegment, SplineSample& out) const {
    from = Clamp01(from);
    to = Clamp01(to);
    if (from > to) std::swap(from, to);
    if (m_segments.empty() || from == to) {
        Evaluate(from, out);
        return;
    }
    const int k = std::clamp(samplesPerSegment, 1, 1024);
    const double uFrom = PercentToParam(from), uTo = PercentToParam(to);
    const int nseg = segmentCount();
    // At the end of the curve u equals the segment count, one past the last index, hence the cap.
    const int firstSeg = std::min(int(uFrom), nseg - 1), lastSeg = std::min(int(uTo), nseg - 1);
    double bestSq = kInf, bestU = uFrom;
    for (int seg = firstSeg; seg <= lastSeg; ++seg) {
        const Segment& s = m_segments[size_t(seg)];
        // Only the part of the segment inside the range is sampled, with all k steps spread over
        // that part.
        const double lo = std::max(0.0, uFrom - seg), hi = std::min(1.0, uTo - seg);
        for (int i = 0; i <= k; ++i) {
            const double t = i == k ? hi : lo + (hi - lo) * double(i) / k;
            const double d = (Pos(s, t) - p).SqrMagnitude();
            if (d < bestSq) {
                bestSq = d;
                bestU = seg + t;
            }
        }
    }
    if (bestSq == kInf) {  // NaN point
        Evaluate(from, out);
        return;
    }
    // Refine on the curve around the nearest sample, across a segment boundary if it is one.
    int seg;
    double t;
    SplitParam(bestU, seg, t);
    // Samples are at most this far apart in t, so one spacing either side of the best reaches its
    // neighbours.
    const double spacing = 1.0 / k;
    double u = bestU;
    auto refine = [&](int sg, double center) {
        if (sg < firstSeg || sg > lastSeg) return;
        const double lo = std::max({0.0, uFrom - sg, center - spacing}), hi = std::min({1.0, uTo - sg, center + spacing});
        if (lo > hi) return;
        double tOut;
        const double d = MinimiseOnSegment(m_segments[size_t(sg)], p, lo, hi, center, tOut);
        // Starts against the best sample's own distance, so refining either improves on it or
        // leaves it in place.
        if (d < bestSq) {
            bestSq = d;
            u = sg + tOut;
        }
    };
    refine(seg, t);
    // A best of u = 2.0 splits into segment 2 at t = 0, but the closest point may lie just before
    // the joint, so the end of segment 1 is searched too.
    if (t == 0.0 && seg > 0) refine(seg - 1, 1.0);
    if (t == 1.0 && seg + 1 < nseg) refine(seg + 1, 0.0);
    const double percent = std::clamp(ParamToPercent(u), from, to);
    SampleAtParam(u, percent, out);
}

}  // namespace Splines
