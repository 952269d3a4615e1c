#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/splines/SplineEnums.h"
#include "kits/splines/SplineFollower.h"

namespace Splines {
class SplineRenderer;
}

// The hint itself: when switched on it waits 0.3 s, then lets a marker run along the hidden
// hint spline while the drawn hint line grows behind it.
class HintIndicationScript : public Engine::Component {
public:
    Engine::Handle<Splines::SplineFollower> splineFollower;
    Engine::Handle<Splines::SplineRenderer> splineRenderer;
    float moveSpeed = 3.0f;
    bool isHintStarted = false;
    Splines::UpdateMethod splineUpdateMethod = Splines::UpdateMethod::FixedUpdate;
    Splines::UpdateMethod splineFollowerUpdateMethod = Splines::UpdateMethod::FixedUpdate;
    Splines::FollowMode followMode = Splines::FollowMode::Uniform;

    void StopHintFollowing();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartHint();
};
