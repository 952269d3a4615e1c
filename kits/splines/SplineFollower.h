#pragma once
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/splines/NodeConnection.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineEnums.h"
#include "kits/splines/SplineSample.h"

namespace Splines {



// How a follower's speed is read.
//  Uniform: world units per second along the curve, whatever the spline's length.
//  Percent: fraction of the whole spline per second (0.25: four seconds end to end).
enum class FollowMode { Uniform, Percent };

// What a follower does at the end it is heading for.
//  Default:  stops there (following stays on; it moves again if the direction is reversed).
//  Loop:     continues from the other end with what is left of the step.
//  PingPong: turns round (its direction flips) and continues back.
enum class WrapMode { Default, Loop, PingPong };

// Moves its object along a spline. Each update (at its update timing) it advances by the speed
// times the game time of the update, keeps the sample it reached in `result()` and, unless
// `applyPosition` is off, puts its object there.
//
// Junctions: when a step passes a control point that is connected to a Node (arriving exactly
// on it counts, leaving from it does not), the step raises `onNode` once, after the follower
// has reached its new percent, with every node passed in the order they were passed. Triggers
// of the spline fire in the same way. Handlers may change the follower's spline or percent.
//
// Without an assigned spline, the follower takes the first one on its own object or above it
// when it wakes.
class SplineFollower : public Engine::Component {
public:
    bool follow = true;
    float followSpeed = 1.0f;
    FollowMode followMode = FollowMode::Uniform;
    UpdateMethod updateMethod = UpdateMethod::Update;
    Direction direction = Direction::Forward;
    WrapMode wrapMode = WrapMode::Default;
    bool applyPosition = true;

    // Raised with the passed node connections (see above).
    Engine::Action<const std::vector<NodeConnection>&> onNode;

    SplineComputer* spline() const { return m_spline.Get(); }
    // Follows another spline from the current percent (clamped to it).
    void SetSpline(SplineComputer* spline);

    const SplineSample& result() const { return m_result; }
    double GetPercent() const { return m_percent; }
    // Jumps to `percent`. Triggers between the old and the new percent fire only with
    // `checkTriggers`, and onNode is raised for the nodes between them only with
    // `handleJunctions`.
    void SetPercent(double percent, bool checkTriggers = false, bool handleJunctions = false);
    // Reads the spline again at the current percent (after the spline changed or was replaced).
    void RebuildImmediate();

    // Advances as one update of `seconds` of game time would (also used by the update timings).
    void Advance(double seconds);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void MoveBy(double percentDelta);
    void Collect(double from, double to, int dirSign, bool includeFrom);
    void Refresh();
    void RaiseCollected();

    Engine::Handle<SplineComputer> m_spline;
    SplineSample m_result;
    double m_percent = 0.0;

    std::vector<NodeConnection> m_passedNodes;
    std::vector<int> m_crossedTriggers;
};

}  // namespace Splines
