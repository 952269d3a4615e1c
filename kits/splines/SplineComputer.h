#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "kits/splines/SplineCurve.h"
#include "kits/splines/SplineEnums.h"
#include "kits/splines/SplinePoint.h"
#include "kits/splines/SplineSample.h"
#include "kits/splines/SplineTrigger.h"

namespace Splines {

class Node;

// Whether a spline follows its own changes by itself.
//  Auto: once per frame (in its Update) the spline checks whether its object moved, turned or
//        scaled and rebuilds its curve if so.
//  None: the curve stays where its last rebuild put it until RebuildImmediate() is called.
// In both modes, editing the points (or the type or sample rate) takes effect at the next query:
// a query never answers from points that have been replaced.
enum class UpdateMode { Auto, None };

// A spline: control points on a scene object and the curve through them.
//
// Points are stored in the object's local space, so the curve moves with the object; they can
// be read and written in world space (the default) or local space. The curve passes through
// every point, as straight lines or as a centripetal Catmull-Rom curve.
//
// Percent. Every position along the spline is a percent in [0, 1]: the fraction of the curve's
// length from the first point. Percent 0 is the first point and percent 1 the last, exactly.
// Percents are proportional to distance along the curve: the length between percents a and b is
// |b - a| times the length, Travel(p, d) lands d further along, and a follower at constant
// speed covers equal percents in equal times. Inner control points lie at the percents that
// GetPointPercent reports, which are i / (n - 1) only when the points are evenly spaced along
// the curve.
//
// Accuracy (measured by the tests against a dense brute-force reference): a percent agrees
// with the true fraction of arc length to 1e-6; Project returns the globally closest point of
// the range with a distance error below 1e-5 world units and a percent error below 1e-5, and
// exactly 0 or 1 for a point beyond an end.
//
// Main thread only, like every component.
class SplineComputer : public Engine::Component {
public:
    static constexpr int kDefaultSampleRate = 10;
    static constexpr int kDefaultSubdivisions = 4;

    UpdateMode updateMode = UpdateMode::Auto;

    // --- shape ---
    SplineType type() const { return m_type; }
    void SetType(SplineType type);
    // Samples per segment for drawing (GetSamples and the mesh generators); 1..100, default 10.
    int sampleRate() const { return m_sampleRate; }
    void SetSampleRate(int rate);

    // --- points ---
    int pointCount() const { return int(m_points.size()); }
    std::vector<SplinePoint> GetPoints(Space space = Space::World) const;
    // An index out of range logs an error and returns a default point.
    SplinePoint GetPoint(int index, Space space = Space::World) const;
    // Refused with a log line (keeping the old points) when a position is not finite.
    bool SetPoints(std::span<const SplinePoint> points, Space space = Space::World);
    bool SetPoints(const std::vector<SplinePoint>& points, Space space = Space::World) {
        return SetPoints(std::span<const SplinePoint>(points), space);
    }
    bool SetPoint(int index, const SplinePoint& point, Space space = Space::World);
    bool SetPointPosition(int index, const Engine::Vector3& position, Space space = Space::World);

    // Rebuilds the curve from the points and the object's current placement now.
    void RebuildImmediate();
    // Grows with every rebuild; mesh generators compare it to know when to rebuild their mesh.
    uint64_t version() {
        EnsureBuilt();
        return m_version;
    }

    // --- evaluation (world space) ---
    SplineSample Evaluate(double percent);
    void Evaluate(double percent, SplineSample& result);
    Engine::Vector3 EvaluatePosition(double percent);
    // Length of the curve between two percents, in either order.
    double CalculateLength(double from = 0.0, double to = 1.0);
    // The percent reached after `distance` world units from `start` in `direction`, stopping at
    // the ends. A negative distance goes the other way. `moved` receives the distance covered.
    double Travel(double start, double distance, Direction direction = Direction::Forward);
    double Travel(double start, double distance, Direction direction, double& moved);
    // The percent of control point `index` (0 for the first, 1 for the last).
    double GetPointPercent(int index);

    // Samples of the whole spline, percent 0 to 1 (see SplineCurve::samples).
    const std::vector<SplineSample>& GetSamples();
    std::vector<Engine::Vector3> GetSamplePositions();
    // `count` positions evenly spaced along the curve, both ends included (count >= 2).
    std::vector<Engine::Vector3> SamplePositions(int count);
    // Positions every `spacing` world units from the start, then the end point.
    std::vector<Engine::Vector3> SamplePositionsBySpacing(double spacing);

    // --- projection ---
    // The closest point of the curve between percents `from` and `to` to `point`, into `result`
    // (percent, position, forward, up). Cached mode reads chords precomputed at rebuild, each
    // segment split into `subdivisions` (4 by default), and for a flat curve a grid of the
    // stretches that can hold each cell's closest point (see SplineCurve::PrepareProjection);
    // it allocates nothing once the cache for that count exists and is rebuilt with the curve. Calculate mode keeps nothing: see
    // SplineCurve::ProjectCalculated (it uses `subdivisions` as its resolution, 2 iterations).
    void Project(const Engine::Vector3& point, SplineSample& result, double from = 0.0, double to = 1.0,
                 EvaluateMode mode = EvaluateMode::Cached, int subdivisions = kDefaultSubdivisions);
    SplineSample Project(const Engine::Vector3& point, double from = 0.0, double to = 1.0);

    // --- junction nodes (connected through Node::AddConnection) ---
    struct NodeLink {
        int pointIndex = 0;
        Engine::Handle<Node> node;
    };
    // The node connected at a point, or null.
    Node* GetNode(int pointIndex) const;
    // Every live node link, in the order they were made.
    const std::vector<NodeLink>& GetNodeLinks();

    // --- triggers ---
    int AddTrigger(double percent, TriggerType type, std::function<void(SplineFollower&)> onCross);
    bool RemoveTrigger(int id);
    const std::vector<SplineTrigger>& triggers() const { return m_triggers; }
    SplineTrigger* GetTrigger(int id);

    void Update() override;

    // The curve as of the last rebuild (rebuilding first if the points changed).
    const SplineCurve& curve() {
        EnsureBuilt();
        return m_curve;
    }

private:
    friend class Node;
    void LinkNode(Node* node, int pointIndex);
    void UnlinkNode(const Node* node, int pointIndex);
    void PruneLinks();

    void EnsureBuilt() {
        if (m_dirty) Rebuild();
    }
    void Rebuild();
    bool PlacementChanged() const;
    SplinePoint ToLocal(const SplinePoint& p) const;
    SplinePoint ToWorld(const SplinePoint& p) const;

    std::vector<SplinePoint> m_points;  // local space
    SplineType m_type = SplineType::CatmullRom;
    int m_sampleRate = kDefaultSampleRate;
    int m_subdivisions = kDefaultSubdivisions;
    SplineCurve m_curve;
    bool m_dirty = true;
    uint64_t m_version = 0;

    // Placement of the object at the last rebuild, for UpdateMode::Auto.
    Engine::Vector3 m_builtPosition, m_builtScale;
    Engine::Quaternion m_builtRotation;

    // Scratch for rebuilds (kept to avoid reallocating when the point count stays).
    std::vector<Vec3d> m_worldPoints, m_worldNormals;

    std::vector<NodeLink> m_nodeLinks;
    std::vector<SplineTrigger> m_triggers;
    int m_nextTriggerId = 0;
};

}  // namespace Splines
