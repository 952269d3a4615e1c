#include "src/game/RouteSwitch.h"

#include "engine/random/Random.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineFollower.h"

void RouteSwitch::Start() {
    splineFollower = GetComponent<Splines::SplineFollower>();
    if (auto* f = splineFollower.Get()) f->onNode.Subscribe(this, &RouteSwitch::OnNodePass);
}

void RouteSwitch::OnDestroy() {
    if (auto* f = splineFollower.Get()) f->onNode.Unsubscribe(this, &RouteSwitch::OnNodePass);
}

void RouteSwitch::OnNodePass(const std::vector<Splines::NodeConnection>& passed) {
    Splines::SplineFollower* follower = splineFollower.Get();
    if (passed.empty() || !follower) return;
    Splines::Node* node = passed.front().node.Get();
    Splines::SplineComputer* current = follower->spline();
    if (!node || !current) return;

    // Distance already travelled past the node on the spline we came along. The node's
    // percent is where its point lies on the curve (an index ratio is that only for evenly
    // spaced points).
    const double nodePercent = current->GetPointPercent(passed.front().pointIndex);
    const double travelled = current->CalculateLength(nodePercent, follower->GetPercent());

    const auto& connections = node->GetConnections();
    if (connections.empty()) return;
    const auto& pick = connections[size_t(Engine::Random::Range(0, int(connections.size())))];
    Splines::SplineComputer* next = pick.spline.Get();
    if (!next) return;
    follower->SetSpline(next);
    const double start = next->GetPointPercent(pick.pointIndex);
    const double percent = next->Travel(start, travelled, follower->direction);
    follower->RebuildImmediate();
    follower->SetPercent(percent, false, false);
}
