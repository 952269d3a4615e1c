/*
 * Collects a polyline's points and appends it to a GeometryBatch as triangles. AddPoint filters
 * and merges its input into three parallel vectors, so one index reaches a point's position, width
 * and colour, and Build reads them without changing them. Build lays down the segment bodies
 * first, then fills the outer gap at each corner, then closes open ends with half discs; dots,
 * round joins and caps share AddArc. Clear has to come before the points of a new line, or they
 * continue the old one.
 */
#include "engine/sdl/StrokeBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Sdl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Turns sharper than this get a round join (when asked for); gentler ones a bevel, which
// looks the same at that angle and costs one triangle.
constexpr float kRoundJoinMinTurn = 0.15f;
// Largest distance, in pixels, between an arc and its chords.
constexpr float kArcTolerance = 0.2f;

// A quarter turn from +x towards +y: (1, 0) gives (0, 1). The length is kept, so a unit direction
// gives a unit normal.
Vector2 Normal(Vector2 d) { return {-d.y, d.x}; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Coincident points give +x instead of a division by zero. AddPoint compares a point only with the
// one before it, so a loop's last point can still equal its first.
Vector2 Direction(Vector2 a, Vector2 b) {
    Vector2 d = b - a;
    float m = d.Magnitude();
    return m > 0 ? d / m : Vector2{1, 0};
}

}  // namespace

void StrokeBuilder::Clear() {
    m_points.clear();
    m_widths.clear();
    m_colors.clear();
}

// A non-finite point is dropped whole, since one NaN would spread to each vertex computed from it;
// a negative width counts as zero.
void StrokeBuilder::AddPoint(Vector2 p, float width, SDL_Color color) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(width)) return;
    width = std::max(width, 0.0f);
    // A merge keeps the earlier position and colour and the larger width, so a dab that grows in
    // place still gets thicker.
    if (!m_points.empty() && Vector2::Distance(m_points.back(), p) < 0.01f) {
        m_widths.back() = std::max(m_widths.back(), width);
        return;
    }
    m_points.push_back(p);
    m_widths.push_back(width);
    m_colors.push_back(color);
}

// A chord spanning an angle s strays from its arc by radius * (1 - cos(s / 2)); setting that to
// kArcTolerance and solving for s gives the step. At radius 10 the step is 2 * acos(0.98), about
// 0.40, so a full circle takes 16 segments. Radii up to the tolerance return early, which also
// keeps acos within its domain.
int StrokeBuilder::ArcSegments(float angle, float radius) {
    angle = std::fabs(angle);
    if (!(radius > kArcTolerance)) return 1;
    float step = 2.0f * std::acos(1.0f - kArcTolerance / radius);
    // At a huge radius the quotient is lost in rounding and acos returns 0, which must not become
    // a divisor.
    if (!(step > 0)) return 1;
    return std::clamp(int(std::ceil(angle / step)), 1, 64);
}

// Fans from the existing vertex `center` around c, starting at angle a0; the sign of `sweep` sets
// the direction. Neighbouring triangles share their rim vertices.
void StrokeBuilder::AddArc(GeometryBatch& batch, int center, Vector2 c, float radius, float a0, float sweep,
                           SDL_Color color, float feather) const {
    // Counted at the outer radius, so the fringe's rim stays within the tolerance as well.
    const int n = ArcSegments(sweep, radius + feather);
    SDL_Color clear = color;
    // Only alpha changes, so the fringe fades without shifting towards another colour.
    clear.a = 0;
    const float outer = radius + feather;
    int prev = batch.AddVertex(c.x + radius * std::cos(a0), c.y + radius * std::sin(a0), color);
    int prevOut = feather > 0 ? batch.AddVertex(c.x + outer * std::cos(a0), c.y + outer * std::sin(a0), clear) : -1;
    for (int k = 1; k <= n; ++k) {
        float a = a0 + sweep * float(k) / float(n);
        float ca = std::cos(a), sa = std::sin(a);
        int v = batch.AddVertex(c.x + radius * ca, c.y + radius * sa, color);
        batch.AddTriangle(center, prev, v);
        if (feather > 0) {
            int out = batch.AddVertex(c.x + outer * ca, c.y + outer * sa, clear);
            batch.AddQuad(prev, v, out, prevOut);
            prevOut = out;
        }
        prev = v;
    }
}

void StrokeBuilder::Build(GeometryBatch& batch, const Style& style) const {
    const int n = int(m_points.size());
    if (n == 0) return;
    if (n == 1) {
        // A line of one point shows as a dot when its ends are round.
        float r = m_widths[0] * 0.5f;
        // A full sweep around the point, so width 8 gives a disc of radius 4.
        if (!style.roundCaps || !(r > 0)) return;
        int c = batch.AddVertex(m_points[0].x, m_points[0].y, m_colors[0]);
        AddArc(batch, c, m_points[0], r, 0, 2 * kPi, m_colors[0], style.feather);
        return;
    }
    // Two points cannot enclose anything, so such a loop is built as an open line, with its caps
    // if asked for.
    const bool loop = style.loop && n >= 3;
    const int segments = loop ? n : n - 1;
    const float f = style.feather;

    // Segment bodies.
    for (int s = 0; s < segments; ++s) {
        // The index wraps only on a loop's closing segment: with four points, s = 3 joins point 3
        // to point 0.
        int i = s, j = (s + 1) % n;
        Vector2 a = m_points[size_t(i)], b = m_points[size_t(j)];
        Vector2 nrm = Normal(Direction(a, b));
        // Each end uses its own half width and colour, so a segment tapers and blends between its
        // points.
        float ha = m_widths[size_t(i)] * 0.5f, hb = m_widths[size_t(j)] * 0.5f;
        int v0 = batch.AddVertex(a.x + nrm.x * ha, a.y + nrm.y * ha, m_colors[size_t(i)]);
        int v1 = batch.AddVertex(b.x + nrm.x * hb, b.y + nrm.y * hb, m_colors[size_t(j)]);
        int v2 = batch.AddVertex(b.x - nrm.x * hb, b.y - nrm.y * hb, m_colors[size_t(j)]);
        int v3 = batch.AddVertex(a.x - nrm.x * ha, a.y - nrm.y * ha, m_colors[size_t(i)]);
        batch.AddQuad(v0, v1, v2, v3);
        if (f > 0) {
            // Both sides fade out; flat ends too, unless a cap or the next segment covers them.
            SDL_Color ca = m_colors[size_t(i)], cb = m_colors[size_t(j)];
            ca.a = cb.a = 0;
            int f0 = batch.AddVertex(a.x + nrm.x * (ha + f), a.y + nrm.y * (ha + f), ca);
            int f1 = batch.AddVertex(b.x + nrm.x * (hb + f), b.y + nrm.y * (hb + f), cb);
            int f2 = batch.AddVertex(b.x - nrm.x * (hb + f), b.y - nrm.y * (hb + f), cb);
            int f3 = batch.AddVertex(a.x - nrm.x * (ha + f), a.y - nrm.y * (ha + f), ca);
            batch.AddQuad(v0, v1, f1, f0);
            batch.AddQuad(v3, v2, f2, f3);
            Vector2 d{nrm.y, -nrm.x};  // along the segment
            // A loop has no ends, and a round cap brings its own fringe from AddArc.
            if (!loop && !style.roundCaps && s == 0) {
                int e0 = batch.AddVertex(a.x + nrm.x * ha - d.x * f, a.y + nrm.y * ha - d.y * f, ca);
                int e3 = batch.AddVertex(a.x - nrm.x * ha - d.x * f, a.y - nrm.y * ha - d.y * f, ca);
                batch.AddQuad(v0, v3, e3, e0);
            }
            if (!loop && !style.roundCaps && s == segments - 1) {
                int e1 = batch.AddVertex(b.x + nrm.x * hb + d.x * f, b.y + nrm.y * hb + d.y * f, cb);
                int e2 = batch.AddVertex(b.x - nrm.x * hb + d.x * f, b.y - nrm.y * hb + d.y * f, cb);
                batch.AddQuad(v1, v2, e2, e1);
            }
        }
    }

    // Joins: the wedge on the outer side of each corner.
    const int firstJoin = loop ? 0 : 1, lastJoin = loop ? n - 1 : n - 2;
    // An open line of four points has joins at 1 and 2, a loop of four at 0 to 3; with two points
    // the range is empty.
    for (int j = firstJoin; j <= lastJoin; ++j) {
        Vector2 p = m_points[size_t(j)];
        Vector2 prev = m_points[size_t((j - 1 + n) % n)], next = m_points[size_t((j + 1) % n)];
        Vector2 d0 = Direction(prev, p), d1 = Direction(p, next);
        float cross = Cross(d0, d1), dot = Vector2::Dot(d0, d1);
        // Signed angle from d0 to d1: (1, 0) followed by (0, 1) gives +pi/2. Nearly straight
        // corners leave no visible gap and are skipped.
        float turn = std::atan2(cross, dot);
        if (std::fabs(turn) < 1e-3f) continue;
        // A positive cross turns towards Normal(d0), so the gap opens on the opposite side. For
        // (1, 0) then (0, 1), o0 is (0, -1) and o1 is (1, 0).
        float side = cross > 0 ? -1.0f : 1.0f;  // the outer side of the turn
        Vector2 o0 = Normal(d0) * side, o1 = Normal(d1) * side;
        float r = m_widths[size_t(j)] * 0.5f;
        SDL_Color c = m_colors[size_t(j)];
        int center = batch.AddVertex(p.x, p.y, c);
        if (style.roundJoins && std::fabs(turn) > kRoundJoinMinTurn) {
            float a0 = std::atan2(o0.y, o0.x);
            // The signed angle between the two outer normals takes the short way across the gap;
            // in the example above it runs from -pi/2 by +pi/2.
            float sweep = std::atan2(Cross(o0, o1), Vector2::Dot(o0, o1));
            AddArc(batch, center, p, r, a0, sweep, c, f);
        } else {
            int a = batch.AddVertex(p.x + o0.x * r, p.y + o0.y * r, c);
            int b = batch.AddVertex(p.x + o1.x * r, p.y + o1.y * r, c);
            batch.AddTriangle(center, a, b);
            if (f > 0) {
                SDL_Color clear = c;
                clear.a = 0;
                int fa = batch.AddVertex(p.x + o0.x * (r + f), p.y + o0.y * (r + f), clear);
                int fb = batch.AddVertex(p.x + o1.x * (r + f), p.y + o1.y * (r + f), clear);
                batch.AddQuad(a, b, fb, fa);
            }
        }
    }

    // Round caps: half discs beyond the two ends.
    if (!loop && style.roundCaps) {
        for (int end = 0; end < 2; ++end) {
            int i = end == 0 ? 0 : n - 1;
            Vector2 p = m_points[size_t(i)];
            // Points out of the line at both ends, hence the reversed order at the start.
            Vector2 d = end == 0 ? Direction(m_points[1], m_points[0]) : Direction(m_points[size_t(n - 2)], p);
            float r = m_widths[size_t(i)] * 0.5f;
            // A line that tapers to zero width ends in a point and needs no cap.
            if (!(r > 0)) continue;
            Vector2 nrm = Normal(d);
            // From +normal through the outward direction to -normal.
            float a0 = std::atan2(nrm.y, nrm.x);
            // For d = (1, 0) the normal is (0, 1) and the cross is -1, so the arc runs from pi/2
            // down through 0, which is d, to -pi/2.
            float sweep = Cross(nrm, d) > 0 ? kPi : -kPi;
            int center = batch.AddVertex(p.x, p.y, m_colors[size_t(i)]);
            AddArc(batch, center, p, r, a0, sweep, m_colors[size_t(i)], f);
        }
    }
}

}  // namespace Engine::Sdl
