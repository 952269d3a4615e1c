#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Splines {
class SplineComputer;
}

// Once, before the first frame, moves a spline's control points to evenly spaced percents.
class SplinePointDistributor : public Engine::Component {
public:
    Engine::Handle<Splines::SplineComputer> splineComputer;

    void Start() override { DistributePointsEvenly(); }
    void DistributePointsEvenly();
};
