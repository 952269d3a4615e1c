#pragma once
#include <vector>

#include "engine/math/Vector2.h"
#include "kits/splines/SplineCurve.h"
#include "src/game/LevelFile.h"

namespace LevelTool {

// Where a world point falls on one segment: the percent along it (0 at its start node, 1 at its
// end node, proportional to length) and the closest point of the curve.
struct SegmentProjection {
    double percent = 0.0;
    Engine::Vector2 position;
};

// The curves of a level as the level builder makes them: one spline per segment through
// [from node, via points..., to node] (straight when there are no via points), projected the way
// the tracer projects (cached, 4 subdivisions). Read-only after construction, so one geometry can
// serve many simulations.
class LevelGeometry {
public:
    static constexpr int kProjectionSubdivisions = 4;

    // The geometry refers to `level`, which must outlive it.
    explicit LevelGeometry(const LevelDefinition& level);
    explicit LevelGeometry(LevelDefinition&&) = delete;

    const LevelDefinition& level() const { return *m_level; }
    int segmentCount() const { return int(m_curves.size()); }
    int nodeCount() const { return int(m_level->nodes.size()); }
    Engine::Vector2 NodePosition(int node) const { return m_level->nodes[size_t(node)].pos; }
    int FromNode(int segment) const { return m_level->segments[size_t(segment)].from; }
    int ToNode(int segment) const { return m_level->segments[size_t(segment)].to; }
    // The other end of `segment` seen from `node` (the same node for a loop).
    int OtherNode(int segment, int node) const;
    bool Touches(int segment, int node) const { return FromNode(segment) == node || ToNode(segment) == node; }
    bool IsCurved(int segment) const { return !m_level->segments[size_t(segment)].via.empty(); }
    // Segments that have `node` as start or end, in segment order (a loop appears once).
    const std::vector<int>& SegmentsAt(int node) const { return m_incident[size_t(node)]; }

    double Length(int segment) const { return m_curves[size_t(segment)].length(); }
    Engine::Vector2 PointAt(int segment, double percent) const;
    SegmentProjection Project(int segment, Engine::Vector2 point) const;
    // Points along the curve no further apart than `spacing`, both ends included.
    std::vector<Engine::Vector2> Sample(int segment, double spacing) const;
    // Distance from `point` to the segment's bounding box (0 inside): a lower bound of its
    // distance to the curve.
    double BoxDistance(int segment, Engine::Vector2 point) const;
    // Unit direction in which the segment leaves `node` (its start or end).
    Engine::Vector2 DirectionFrom(int segment, int node) const;

private:
    const LevelDefinition* m_level;
    std::vector<Splines::SplineCurve> m_curves;
    std::vector<std::vector<int>> m_incident;
    struct Box {
        double minX, minY, maxX, maxY;
    };
    std::vector<Box> m_boxes;
};

}  // namespace LevelTool
