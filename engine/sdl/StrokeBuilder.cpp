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

Vector2 Normal(Vector2 d) { return {-d.y, d.x}; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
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

void StrokeBuilder::AddPoint(Vector2 p, float width, SDL_Color color) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(width)) return;
    width = std::max(width, 0.0f);
    if (!m_points.empty() && Vector2::Distance(m_points.back(), p) < 0.01f) {
        m_widths.back() = std::max(m_widths.back(), width);
        return;
    }
    m_points.push_back(p);
    m_widths.push_back(width);
    m_colors.push_back(color);
}

int StrokeBuilder::ArcSegments(float angle, float radius) {
    angle = std::fabs(angle);
    if (!(radius > kArcTolerance)) return 1;
    float step = 2.0f * std::acos(1.0f - kArcTolerance / radius);
    if (!(step > 0)) return 1;
    return std::clamp(int(std::ceil(angle / step)), 1, 64);
}

void StrokeBuilder::AddArc(GeometryBatch& batch, int center, Vector2 c, float radius, float a0, float sweep,
                           SDL_Color color) const {
    int n = ArcSegments(sweep, radius);
    int prev = batch.AddVertex(c.x + radius * std::cos(a0), c.y + radius * std::sin(a0), color);
    for (int k = 1; k <= n; ++k) {
        float a = a0 + sweep * float(k) / float(n);
        int v = batch.AddVertex(c.x + radius * std::cos(a), c.y + radius * std::sin(a), color);
        batch.AddTriangle(center, prev, v);
        prev = v;
    }
}

void StrokeBuilder::Build(GeometryBatch& batch, const Style& style) const {
    const int n = int(m_points.size());
    if (n == 0) return;
    if (n == 1) {
        // A line of one point shows as a dot when its ends are round.
        float r = m_widths[0] * 0.5f;
        if (!style.roundCaps || !(r > 0)) return;
        int c = batch.AddVertex(m_points[0].x, m_points[0].y, m_colors[0]);
        AddArc(batch, c, m_points[0], r, 0, 2 * kPi, m_colors[0]);
        return;
    }
    const bool loop = style.loop && n >= 3;
    const int segments = loop ? n : n - 1;

    // Segment bodies.
    for (int s = 0; s < segments; ++s) {
        int i = s, j = (s + 1) % n;
        Vector2 a = m_points[size_t(i)], b = m_points[size_t(j)];
        Vector2 nrm = Normal(Direction(a, b));
        float ha = m_widths[size_t(i)] * 0.5f, hb = m_widths[size_t(j)] * 0.5f;
        int v0 = batch.AddVertex(a.x + nrm.x * ha, a.y + nrm.y * ha, m_colors[size_t(i)]);
        int v1 = batch.AddVertex(b.x + nrm.x * hb, b.y + nrm.y * hb, m_colors[size_t(j)]);
        int v2 = batch.AddVertex(b.x - nrm.x * hb, b.y - nrm.y * hb, m_colors[size_t(j)]);
        int v3 = batch.AddVertex(a.x - nrm.x * ha, a.y - nrm.y * ha, m_colors[size_t(i)]);
        batch.AddQuad(v0, v1, v2, v3);
    }

    // Joins: the wedge on the outer side of each corner.
    const int firstJoin = loop ? 0 : 1, lastJoin = loop ? n - 1 : n - 2;
    for (int j = firstJoin; j <= lastJoin; ++j) {
        Vector2 p = m_points[size_t(j)];
        Vector2 prev = m_points[size_t((j - 1 + n) % n)], next = m_points[size_t((j + 1) % n)];
        Vector2 d0 = Direction(prev, p), d1 = Direction(p, next);
        float cross = Cross(d0, d1), dot = Vector2::Dot(d0, d1);
        float turn = std::atan2(cross, dot);
        if (std::fabs(turn) < 1e-3f) continue;
        float side = cross > 0 ? -1.0f : 1.0f;  // the outer side of the turn
        Vector2 o0 = Normal(d0) * side, o1 = Normal(d1) * side;
        float r = m_widths[size_t(j)] * 0.5f;
        SDL_Color c = m_colors[size_t(j)];
        int center = batch.AddVertex(p.x, p.y, c);
        if (style.roundJoins && std::fabs(turn) > kRoundJoinMinTurn) {
            float a0 = std::atan2(o0.y, o0.x);
            float sweep = std::atan2(Cross(o0, o1), Vector2::Dot(o0, o1));
            AddArc(batch, center, p, r, a0, sweep, c);
        } else {
            int a = batch.AddVertex(p.x + o0.x * r, p.y + o0.y * r, c);
            int b = batch.AddVertex(p.x + o1.x * r, p.y + o1.y * r, c);
            batch.AddTriangle(center, a, b);
        }
    }

    // Round caps: half discs beyond the two ends.
    if (!loop && style.roundCaps) {
        for (int end = 0; end < 2; ++end) {
            int i = end == 0 ? 0 : n - 1;
            Vector2 p = m_points[size_t(i)];
            Vector2 d = end == 0 ? Direction(m_points[1], m_points[0]) : Direction(m_points[size_t(n - 2)], p);
            float r = m_widths[size_t(i)] * 0.5f;
            if (!(r > 0)) continue;
            Vector2 nrm = Normal(d);
            // From +normal through the outward direction to -normal.
            float a0 = std::atan2(nrm.y, nrm.x);
            float sweep = Cross(nrm, d) > 0 ? kPi : -kPi;
            int center = batch.AddVertex(p.x, p.y, m_colors[size_t(i)]);
            AddArc(batch, center, p, r, a0, sweep, m_colors[size_t(i)]);
        }
    }
}

}  // namespace Engine::Sdl
