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
        add(level.nodes[size_t(s.from)].pos);
        for (auto& v : s.via) add(v);
        add(level.nodes[size_t(s.to)].pos);
        const auto type = s.via.empty() ? Splines::SplineType::Linear : Splines::SplineType::CatmullRom;
        m_curves[i].Build(points, {}, type, 10);
        m_curves[i].PrepareProjection(kProjectionSubdivisions);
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
    const int parts = std::max(1, int(std::ceil(length / std::max(spacing, 1e-3))));
    std::vector<Engine::Vector2> out;
    out.reserve(size_t(parts) + 1);
    for (int k = 0; k <= parts; ++k) out.push_back(PointAt(segment, double(k) / parts));
    return out;
}

Engine::Vector2 LevelGeometry::DirectionFrom(int segment, int node) const {
    const double length = std::max(Length(segment), 1e-6);
    const double step = std::min(0.5, 0.25 * length) / length;
    const bool fromStart = FromNode(segment) == node;
    Engine::Vector2 a = PointAt(segment, fromStart ? 0.0 : 1.0);
    Engine::Vector2 b = PointAt(segment, fromStart ? step : 1.0 - step);
    Engine::Vector2 d = b - a;
    float m = d.Magnitude();
    return m > 1e-9f ? d / m : Engine::Vector2{1, 0};
}

}  // namespace LevelTool
