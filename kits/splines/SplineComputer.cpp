/*
 * Stores control points in local space and answers curve queries from a world-space curve built
 * out of them. Edits only set m_dirty, and each curve query calls EnsureBuilt first, so a run of
 * edits costs one rebuild. Rebuild hands the points to SplineCurve, prepares projection, records
 * the object's placement and raises the version. A moved object is noticed only in Update, so
 * until then queries answer from the old placement. Node links and triggers are kept beside the
 * curve and do not affect its shape.
 */
#include "kits/splines/SplineComputer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "kits/splines/Node.h"

namespace Splines {
namespace {

bool IsFinite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The negated comparison also catches NaN, which becomes 0.
double Clamp01(double v) {
    if (!(v >= 0.0)) return 0.0;
    return v > 1.0 ? 1.0 : v;
}

}  // namespace

void SplineComputer::SetType(SplineType type) {
    if (type == m_type) return;
    m_type = type;
    m_dirty = true;
}

void SplineComputer::SetSampleRate(int rate) {
    // Clamped before the comparison, so asking again for a rate beyond the limit does not mark the
    // curve dirty each time.
    rate = std::clamp(rate, 1, SplineCurve::kMaxSampleRate);
    if (rate == m_sampleRate) return;
    m_sampleRate = rate;
    m_dirty = true;
}

// The position goes through the full inverse transform, but the normal is only turned back by the
// rotation: the object's position and scale play no part in it.
SplinePoint SplineComputer::ToLocal(const SplinePoint& p) const {
    const Engine::Transform& t = transform();
    return SplinePoint(t.InverseTransformPoint(p.position), t.rotation().Inverse() * p.normal);
}

SplinePoint SplineComputer::ToWorld(const SplinePoint& p) const {
    const Engine::Transform& t = transform();
    return SplinePoint(t.TransformPoint(p.position), t.TransformDirection(p.normal));
}

// World points come from the object's transform as it is now, so after a move they can differ from
// the curve until the next rebuild.
std::vector<SplinePoint> SplineComputer::GetPoints(Space space) const {
    if (space == Space::Local) return m_points;
    std::vector<SplinePoint> out;
    out.reserve(m_points.size());
    for (const SplinePoint& p : m_points) out.push_back(ToWorld(p));
    return out;
}

SplinePoint SplineComputer::GetPoint(int index, Space space) const {
    if (index < 0 || index >= pointCount()) {
        Engine::Debug::LogError("Spline '" + name + "': point " + std::to_string(index) + " does not exist (" +
                                std::to_string(pointCount()) + " points)");
        return {};
    }
    return space == Space::Local ? m_points[size_t(index)] : ToWorld(m_points[size_t(index)]);
}

bool SplineComputer::SetPoints(std::span<const SplinePoint> points, Space space) {
    // Every point is checked before the first is written, so a bad one in the middle leaves the
    // old set whole.
    for (const SplinePoint& p : points)
        if (!IsFinite(p.position) || !IsFinite(p.normal)) {
            Engine::Debug::LogError("Spline '" + name + "': a point is not a finite position; points not changed");
            return false;
        }
    m_points.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) m_points[i] = space == Space::Local ? points[i] : ToLocal(points[i]);
    // A shorter list can leave links to points that no longer exist. The nodes drop their own side
    // of these in GetConnections.
    PruneLinks();
    m_dirty = true;
    return true;
}

bool SplineComputer::SetPoint(int index, const SplinePoint& point, Space space) {
    if (index < 0 || index >= pointCount()) {
        Engine::Debug::LogError("Spline '" + name + "': point " + std::to_string(index) + " does not exist (" +
                                std::to_string(pointCount()) + " points); not changed");
        return false;
    }
    if (!IsFinite(point.position) || !IsFinite(point.normal)) {
        Engine::Debug::LogError("Spline '" + name + "': point " + std::to_string(index) +
                                " is not a finite position; not changed");
        return false;
    }
    m_points[size_t(index)] = space == Space::Local ? point : ToLocal(point);
    m_dirty = true;
    return true;
}

bool SplineComputer::SetPointPosition(int index, const Engine::Vector3& position, Space space) {
    if (index < 0 || index >= pointCount()) {
        Engine::Debug::LogError("Spline '" + name + "': point " + std::to_string(index) + " does not exist (" +
                                std::to_string(pointCount()) + " points); not changed");
        return false;
    }
    // Reading and writing in the same space keeps the point's normal. SetPoint then does the
    // finite check and marks the curve dirty.
    SplinePoint p = GetPoint(index, space);
    p.position = position;
    return SetPoint(index, p, space);
}

void SplineComputer::RebuildImmediate() { Rebuild(); }

void SplineComputer::Rebuild() {
    const Engine::Transform& t = transform();
    m_worldPoints.resize(m_points.size());
    m_worldNormals.resize(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) {
        m_worldPoints[i] = Vec3d(t.TransformPoint(m_points[i].position));
        m_worldNormals[i] = Vec3d(t.TransformDirection(m_points[i].normal));
    }
    if (m_points.empty()) {
        // An empty spline is a point at its object, so every query still has an answer.
        m_worldPoints.push_back(Vec3d(t.position()));
        // The default normal is turned with the object, as a stored one would be.
        m_worldNormals.push_back(Vec3d(t.TransformDirection({0, 0, -1})));
    }
    m_curve.Build(m_worldPoints, m_worldNormals, m_type, m_sampleRate);
    // Has to follow Build, which discards the projection chords. Doing it here means cached
    // projections find them ready.
    m_curve.PrepareProjection(m_subdivisions);
    // PlacementChanged compares against these three, so they must be the placement the points
    // above were transformed with.
    m_builtPosition = t.position();
    m_builtRotation = t.rotation();
    m_builtScale = t.lossyScale();
    m_dirty = false;
    // The first rebuild makes this 1, so a reader that starts from 0 sees a change.
    ++m_version;
}

// Rotation is compared component by component with no tolerance, so a slow turn is not lost. The
// quaternions q and -q count as different although they turn alike, which costs one extra rebuild.
bool SplineComputer::PlacementChanged() const {
    const Engine::Transform& t = transform();
    Engine::Quaternion q = t.rotation();
    return t.position() != m_builtPosition || t.lossyScale() != m_builtScale || q.x != m_builtRotation.x ||
           q.y != m_builtRotation.y || q.z != m_builtRotation.z || q.w != m_builtRotation.w;
}

void SplineComputer::Update() {
    // With None, even a dirty curve is left alone here; the next query rebuilds it.
    if (updateMode != UpdateMode::Auto) return;
    if (m_dirty || PlacementChanged()) Rebuild();
}

SplineSample SplineComputer::Evaluate(double percent) {
    SplineSample s;
    Evaluate(percent, s);
    return s;
}

void SplineComputer::Evaluate(double percent, SplineSample& result) {
    EnsureBuilt();
    m_curve.Evaluate(percent, result);
}

Engine::Vector3 SplineComputer::EvaluatePosition(double percent) {
    EnsureBuilt();
    return m_curve.EvaluatePosition(Clamp01(percent)).ToFloat();
}

// Percents are proportional to length, so no integration is needed: from 0.25 to 0.75 on a curve
// of length 8 gives 4.
double SplineComputer::CalculateLength(double from, double to) {
    EnsureBuilt();
    return std::fabs(Clamp01(to) - Clamp01(from)) * m_curve.length();
}

double SplineComputer::Travel(double start, double distance, Direction direction) {
    double moved;
    return Travel(start, distance, direction, moved);
}

// Works in world units and converts back at the end. On a curve of length 10, start 0.5 and
// distance 7 forward go from 5 to 12, clamped to 10, so `moved` is 5 and the result is 1.
double SplineComputer::Travel(double start, double distance, Direction direction, double& moved) {
    EnsureBuilt();
    start = Clamp01(start);
    moved = 0.0;
    const double length = m_curve.length();
    // With no length to divide by, or an infinite or NaN distance, the position stays at `start`
    // and `moved` stays 0.
    if (length <= 0.0 || !std::isfinite(distance)) return start;
    const double from = start * length;
    const double to = std::clamp(from + DirectionSign(direction) * distance, 0.0, length);
    moved = std::fabs(to - from);
    // The ends return literal 1 and 0, so callers may compare with them exactly, without rounding
    // from the division.
    if (to >= length) return 1.0;
    if (to <= 0.0) return 0.0;
    return Clamp01(to / length);
}

double SplineComputer::GetPointPercent(int index) {
    EnsureBuilt();
    if (index < 0 || index >= pointCount()) {
        Engine::Debug::LogError("Spline '" + name + "': point " + std::to_string(index) + " does not exist (" +
                                std::to_string(pointCount()) + " points)");
        // The same value as for the first point; the log line is what tells the two apart.
        return 0.0;
    }
    return m_curve.PointPercent(index);
}

// The list is refilled by the next rebuild, so copy what must outlive an edit.
const std::vector<SplineSample>& SplineComputer::GetSamples() {
    EnsureBuilt();
    return m_curve.samples();
}

std::vector<Engine::Vector3> SplineComputer::GetSamplePositions() {
    const std::vector<SplineSample>& samples = GetSamples();
    std::vector<Engine::Vector3> out;
    out.reserve(samples.size());
    for (const SplineSample& s : samples) out.push_back(s.position);
    return out;
}

std::vector<Engine::Vector3> SplineComputer::SamplePositions(int count) {
    EnsureBuilt();
    std::vector<Engine::Vector3> out;
    if (count <= 0) return out;
    // A single position is the start; the loop below would divide by count - 1, which is 0.
    if (count == 1) {
        out.push_back(m_curve.EvaluatePosition(0.0).ToFloat());
        return out;
    }
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Five positions lie at percents 0, 0.25, 0.5, 0.75 and 1. The last is a literal 1 so that
        // it meets the end exactly.
        double p = i == count - 1 ? 1.0 : double(i) / (count - 1);
        out.push_back(m_curve.EvaluatePosition(p).ToFloat());
    }
    return out;
}

std::vector<Engine::Vector3> SplineComputer::SamplePositionsBySpacing(double spacing) {
    EnsureBuilt();
    std::vector<Engine::Vector3> out;
    const double length = m_curve.length();
    if (!(spacing > 0.0) || !std::isfinite(spacing)) {
        Engine::Debug::LogError("Spline '" + name + "': sample spacing must be a positive distance");
        return out;
    }
    // Far more samples than any drawing needs would only exhaust memory.
    if (length / spacing > 1e6) {
        Engine::Debug::LogError("Spline '" + name + "': sample spacing too small for the spline's length");
        return out;
    }
    // The allowance absorbs division rounding: 0.3 / 0.1 comes out just under 3 and would
    // otherwise lose a step.
    const int steps = int(std::floor(length / spacing + 1e-9));
    out.reserve(size_t(steps) + 2);
    for (int i = 0; i <= steps; ++i)
        out.push_back(m_curve.EvaluatePosition(length > 0 ? std::min(1.0, i * spacing / length) : 0.0).ToFloat());
    // Length 10 with spacing 3 gives positions at 0, 3, 6 and 9, then the end at 10. Length 9
    // already ends on a step, so nothing is added. A curve without length yields one position.
    if (length > 0 && steps * spacing < length - 1e-9) out.push_back(m_curve.EvaluatePosition(1.0).ToFloat());
    return out;
}

void SplineComputer::Project(const Engine::Vector3& point, SplineSample& result, double from, double to,
                             EvaluateMode mode, int subdivisions) {
    EnsureBuilt();
    if (mode == EvaluateMode::Calculate) {
        m_curve.ProjectCalculated(Vec3d(point), from, to, subdivisions, 2, result);
        return;
    }
    subdivisions = std::clamp(subdivisions, 1, SplineCurve::kMaxSubdivisions);
    // The cache holds one count at a time, so on a curved spline callers that alternate between 4
    // and 8 rebuild the chords at every call.
    if (subdivisions != m_subdivisions) {
        // Kept from now on, so the next rebuild prepares the count that is in use.
        m_subdivisions = subdivisions;
        m_curve.PrepareProjection(subdivisions);
    }
    m_curve.ProjectCached(Vec3d(point), from, to, result);
}

SplineSample SplineComputer::Project(const Engine::Vector3& point, double from, double to) {
    SplineSample s;
    Project(point, s, from, to);
    return s;
}

// ---- nodes -------------------------------------------------------------------------------

Node* SplineComputer::GetNode(int pointIndex) const {
    // Several nodes can be linked to one point; the earliest link whose node is still alive wins.
    for (const NodeLink& l : m_nodeLinks)
        if (l.pointIndex == pointIndex)
            if (Node* n = l.node.Get()) return n;
    return nullptr;
}

const std::vector<SplineComputer::NodeLink>& SplineComputer::GetNodeLinks() {
    PruneLinks();
    return m_nodeLinks;
}

void SplineComputer::LinkNode(Node* node, int pointIndex) {
    for (const NodeLink& l : m_nodeLinks)
        if (l.pointIndex == pointIndex && l.node == node) return;
    m_nodeLinks.push_back({pointIndex, Engine::Handle<Node>(node)});
}

void SplineComputer::UnlinkNode(const Node* node, int pointIndex) {
    // Raw() is compared rather than Get() because Node::OnDestroy calls this for a node that is
    // going away.
    std::erase_if(m_nodeLinks, [&](const NodeLink& l) { return l.pointIndex == pointIndex && l.node.Raw() == node; });
}

void SplineComputer::PruneLinks() {
    const int count = pointCount();
    std::erase_if(m_nodeLinks, [count](const NodeLink& l) { return !l.node || l.pointIndex >= count; });
}

// ---- triggers ----------------------------------------------------------------------------

int SplineComputer::AddTrigger(double percent, TriggerType type, std::function<void(SplineFollower&)> onCross) {
    SplineTrigger t;
    // Ids start at 1 and removal does not free them, so an old id cannot come to name a newer
    // trigger.
    t.id = ++m_nextTriggerId;
    t.percent = Clamp01(percent);
    t.type = type;
    t.onCross = std::move(onCross);
    m_triggers.push_back(std::move(t));
    return m_nextTriggerId;
}

bool SplineComputer::RemoveTrigger(int id) {
    return std::erase_if(m_triggers, [id](const SplineTrigger& t) { return t.id == id; }) > 0;
}

// Points into the trigger list, so adding or removing a trigger can invalidate the result. Keep
// the id and look it up again.
SplineTrigger* SplineComputer::GetTrigger(int id) {
    for (SplineTrigger& t : m_triggers)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace Splines
