/*
 * Turns a level's node and segment lists into curves that can be measured, sampled and projected
 * onto. The constructor does the heavy work: for each segment it builds a spline, a padded
 * bounding box and the entries of the node-to-segment lists, all under the segment's own index.
 * The remaining methods are const lookups into these arrays and into the level itself.
 */
#include "app/levels/LevelGeometry.h"

#include <algorithm>
#include <cmath>

namespace LevelTool {

LevelGeometry::LevelGeometry(const LevelDefinition& level) : m_level(&level) {
    m_curves.resize(level.segments.size());
    m_incident.resize(level.nodes.size());
    for (size_t i = 0; i < level.segments.size(); ++i) {
        const LevelSegmentDef& s = level.segments[i];
        std::vector<Splines::Vec3d> points;
        auto add = [&](Engine::Vector2 p) { points.push_back({double(p.x), double(p.y), 0.0}); };
        // `from` and `to` index the node list unchecked, so the level must already hold valid node
        // numbers.
        add(level.nodes[size_t(s.from)].pos);
        for (auto& v : s.via) add(v);
        add(level.nodes[size_t(s.to)].pos);
        const auto type = s.via.empty() ? Splines::SplineType::Linear : Splines::SplineType::CatmullRom;
        m_curves[i].Build(points, {}, type, 10);
        m_curves[i].PrepareProjection(kProjectionSubdivisions);
        Box box{1e300, 1e300, -1e300, -1e300};
        // The curve's own samples, widened a little: the curve strays from its chords by far less.
        for (const auto& sample : m_curves[i].samples()) {
            box.minX = std::min(box.minX, double(sample.position.x));
            box.minY = std::min(box.minY, double(sample.position.y));
            box.maxX = std::max(box.maxX, double(sample.position.x));
            box.maxY = std::max(box.maxY, double(sample.position.y));
        }
        // A curve can bulge past its samples, so its box grows by 5% of the length: 0.3001 for a
        // length of 6. BoxDistance is a lower bound only while the box encloses the curve.
        const double pad = s.via.empty() ? 1e-4 : 0.05 * m_curves[i].length() + 1e-4;
        m_boxes.push_back({box.minX - pad, box.minY - pad, box.maxX + pad, box.maxY + pad});
        m_incident[size_t(s.from)].push_back(int(i));
        if (s.to != s.from) m_incident[size_t(s.to)].push_back(int(i));
    }
}

int LevelGeometry::OtherNode(int segment, int node) const {
    return FromNode(segment) == node ? ToNode(segment) : FromNode(segment);
}

Engine::Vector2 LevelGeometry::PointAt(int segment, double percent) const {
    Splines::Vec3d p = m_curves[size_t(segment)].EvaluatePosition(std::clamp(percent, 0.0, 1.0));
    return {float(p.x), float(p.y)};
}

SegmentProjection LevelGeometry::Project(int segment, Engine::Vector2 point) const {
    Splines::SplineSample sample;
    m_curves[size_t(segment)].ProjectCached({double(point.x), double(point.y), 0.0}, 0.0, 1.0, sample);
    return {sample.percent, sample.position.XY()};
}

std::vector<Engine::Vector2> LevelGeometry::Sample(int segment, double spacing) const {
    const double length = Length(segment);
    // Rounding up keeps the gaps within `spacing`: length 1 at 0.3 gives 4 parts and 5 points. The
    // floor of 1e-3 avoids a division by zero.
    const int parts = std::max(1, int(std::ceil(length / std::max(spacing, 1e-3))));
    std::vector<Engine::Vector2> out;
    out.reserve(size_t(parts) + 1);
    for (int k = 0; k <= parts; ++k) out.push_back(PointAt(segment, double(k) / parts));
    return out;
}

double LevelGeometry::BoxDistance(int segment, Engine::Vector2 point) const {
    const Box& b = m_boxes[size_t(segment)];
    // At most one of the two differences is positive; between the sides both are negative and 0
    // wins.
    const double dx = std::max({b.minX - point.x, 0.0, point.x - b.maxX});
    const double dy = std::max({b.minY - point.y, 0.0, point.y - b.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

Engine::Vector2 LevelGeometry::DirectionFrom(int segment, int node) const {
    const double length = std::max(Length(segment), 1e-6);
    // Looks 0.5 units along the curve, or a quarter of a short one: length 10 gives percent 0.05,
    // length 1 gives 0.25. For a loop, the start end is used.
    const double step = std::min(0.5, 0.25 * length) / length;
    const bool fromStart = FromNode(segment) == node;
    Engine::Vector2 a = PointAt(segment, fromStart ? 0.0 : 1.0);
    Engine::Vector2 b = PointAt(segment, fromStart ? step : 1.0 - step);
    Engine::Vector2 d = b - a;
    float m = d.Magnitude();
    return m > 1e-9f ? d / m : Engine::Vector2{1, 0};
}

}  // namespace LevelTool
