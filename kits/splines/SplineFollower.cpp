/*
 * Moves an object along a spline by keeping a percent, evaluating the curve there and optionally
 * writing the position to the transform. Each move runs in a fixed order: gather the nodes and
 * triggers passed, store the new percent, refresh the result, then raise the events, so handlers
 * already see the new position. The two pending lists are shared by the moving and raising steps,
 * and are emptied before any handler runs.
 */
#include "kits/splines/SplineFollower.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kits/splines/FixedStep.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"

namespace Splines {
namespace {

double Clamp01(double v) {
    // The negated test also catches NaN, which becomes 0.
    if (!(v >= 0.0)) return 0.0;
    return v > 1.0 ? 1.0 : v;
}

// True when a mover going from `from` to `to` (in the direction of `dirSign`) passes q.
bool Passes(double q, double from, double to, int dirSign, bool includeFrom) {
    // The start is excluded and the end included, so consecutive moves report a point once: with q
    // = 0.5, going 0.2 to 0.5 passes it and 0.5 to 0.8 does not.
    if (dirSign > 0) return (includeFrom ? q >= from : q > from) && q <= to;
    return (includeFrom ? q <= from : q < from) && q >= to;
}

}  // namespace

void SplineFollower::Awake() {
    if (!m_spline && gameObject()) m_spline = gameObject()->GetComponentInParent<SplineComputer>();
}

void SplineFollower::Start() { Refresh(); }

void SplineFollower::Update() {
    if (updateMethod == UpdateMethod::Update) {
        Advance(Engine::Runtime::Get().deltaTime());
    } else if (updateMethod == UpdateMethod::FixedUpdate) {
        // A handler raised by one step may destroy this follower, so that is checked before each
        // further step.
        for (int i = FixedStep::StepsThisFrame(); i > 0 && !IsDestroyed(); --i) Advance(FixedStep::kDeltaTime);
    }
}

void SplineFollower::LateUpdate() {
    if (updateMethod == UpdateMethod::LateUpdate) Advance(Engine::Runtime::Get().deltaTime());
}

void SplineFollower::SetSpline(SplineComputer* spline) {
    m_spline = spline;
    Refresh();
}

void SplineFollower::RebuildImmediate() { Refresh(); }

// Keeps the percent, so after a rebuild or a change of spline the object sits at the same fraction
// of the new curve. Raises no events.
void SplineFollower::Refresh() {
    SplineComputer* s = spline();
    if (!s) return;
    s->Evaluate(m_percent, m_result);
    if (applyPosition) transform().SetPosition(m_result.position);
}

void SplineFollower::SetPercent(double percent, bool checkTriggers, bool handleJunctions) {
    percent = Clamp01(percent);
    const double old = m_percent;
    m_percent = percent;
    m_passedNodes.clear();
    m_crossedTriggers.clear();
    if ((checkTriggers || handleJunctions) && percent != old && spline()) {
        // The path is the direct one between the two percents, whatever the wrap mode, and the
        // sign of the change decides which triggers can fire.
        Collect(old, percent, percent > old ? 1 : -1, false);
        if (!checkTriggers) m_crossedTriggers.clear();
        if (!handleJunctions) m_passedNodes.clear();
    }
    Refresh();
    RaiseCollected();
}

void SplineFollower::Advance(double seconds) {
    if (!follow || !(seconds > 0.0)) return;
    SplineComputer* s = spline();
    if (!s) return;
    const double amount = double(followSpeed) * seconds;
    double delta = amount;
    // Uniform speed is distance per second: speed 5 for 0.1 s on a length of 20 gives 0.025.
    // Otherwise the speed is already percent per second. A negative speed passes through and moves
    // backwards.
    if (followMode == FollowMode::Uniform) {
        const double length = s->CalculateLength();
        delta = length > 0.0 ? amount / length : 0.0;
    }
    if (delta == 0.0 || !std::isfinite(delta)) return;
    MoveBy(delta);
}

void SplineFollower::MoveBy(double delta) {
    int dir = DirectionSign(direction);
    if (delta < 0) {
        // Only the local sign flips here; the direction field stays, since a negative step is not
        // a turn.
        dir = -dir;
        delta = -delta;
    }
    m_passedNodes.clear();
    m_crossedTriggers.clear();
    // Whole laps add nothing but time; folding them keeps a huge step from looping for long.
    if (wrapMode == WrapMode::Loop && delta > 1.0) delta = std::fmod(delta, 1.0);
    if (wrapMode == WrapMode::PingPong && delta > 2.0) delta = std::fmod(delta, 2.0);

    double p = m_percent, remaining = delta;
    bool includeFrom = false;
    // Each pass covers one stretch up to an end of the curve. Looping forward from 0.9 by 0.25
    // collects 0.9 to 1, then 0 to 0.15.
    for (int piece = 0; piece < 4 && remaining > 0.0; ++piece) {
        const double target = p + dir * remaining;
        if (target >= 0.0 && target <= 1.0) {
            Collect(p, target, dir, includeFrom);
            p = target;
            break;
        }
        const double edge = dir > 0 ? 1.0 : 0.0;
        Collect(p, edge, dir, includeFrom);
        remaining -= std::fabs(edge - p);
        p = edge;
        if (wrapMode == WrapMode::Default) break;
        if (wrapMode == WrapMode::Loop) {
            // A step that ends exactly on the edge stays there, and the next move makes the jump.
            if (remaining > 0.0) {
                // Jumping to the other end arrives on its point, so a node there counts as passed.
                p = 1.0 - edge;
                includeFrom = true;
            }
        } else {
            dir = -dir;
            direction = direction == Direction::Forward ? Direction::Backward : Direction::Forward;
            // The end was already collected as the finish of the previous stretch, so including it
            // again would report it twice.
            includeFrom = false;
        }
    }
    m_percent = Clamp01(p);
    Refresh();
    RaiseCollected();
}

void SplineFollower::Collect(double from, double to, int dirSign, bool includeFrom) {
    SplineComputer* s = spline();
    if (!s) return;
    const size_t firstNode = m_passedNodes.size();
    for (const SplineComputer::NodeLink& link : s->GetNodeLinks()) {
        double q = s->GetPointPercent(link.pointIndex);
        if (Passes(q, from, to, dirSign, includeFrom)) m_passedNodes.push_back({link.node, link.pointIndex, q});
    }
    // Sorts only what this call added, in travel order, so stretches collected earlier in the same
    // move stay ahead.
    std::sort(m_passedNodes.begin() + long(firstNode), m_passedNodes.end(),
              [dirSign](const NodeConnection& a, const NodeConnection& b) {
                  return dirSign > 0 ? a.percent < b.percent : a.percent > b.percent;
              });

    const size_t firstTrigger = m_crossedTriggers.size();
    for (const SplineTrigger& t : s->triggers())
        if (t.FiresFor(dirSign) && Passes(t.percent, from, to, dirSign, includeFrom)) m_crossedTriggers.push_back(t.id);
    std::sort(m_crossedTriggers.begin() + long(firstTrigger), m_crossedTriggers.end(), [&](int a, int b) {
        double pa = s->GetTrigger(a)->percent, pb = s->GetTrigger(b)->percent;
        return dirSign > 0 ? pa < pb : pa > pb;
    });
}

void SplineFollower::RaiseCollected() {
    if (m_crossedTriggers.empty() && m_passedNodes.empty()) return;
    // Handlers may move this follower, which refills the lists; raise from copies.
    const std::vector<int> triggers = m_crossedTriggers;
    const std::vector<NodeConnection> nodes = m_passedNodes;
    m_crossedTriggers.clear();
    m_passedNodes.clear();
    // Trigger ids belong to the spline they were crossed on, so that one is remembered in case a
    // handler assigns another. Spline and trigger are looked up afresh for each id because a
    // handler may have removed either.
    Engine::Handle<SplineComputer> crossedOn = m_spline;
    for (int id : triggers) {
        SplineComputer* s = crossedOn.Get();
        SplineTrigger* t = s ? s->GetTrigger(id) : nullptr;
        if (!t || !t->onCross) continue;
        std::function<void(SplineFollower&)> fn = t->onCross;  // the handler may remove its trigger
        fn(*this);
        if (IsDestroyed()) return;
    }
    if (!nodes.empty()) onNode.Invoke(nodes);
}

}  // namespace Splines
