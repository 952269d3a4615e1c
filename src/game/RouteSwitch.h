#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/splines/NodeConnection.h"

namespace Splines {
class SplineFollower;
}

// Sends a spline follower on along a randomly chosen spline of each junction node it passes.
class RouteSwitch : public Engine::Component {
public:
    Engine::Handle<Splines::SplineFollower> splineFollower;

    void Start() override;
    void OnDestroy() override;
    void OnNodePass(const std::vector<Splines::NodeConnection>& passed);
};
