#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/math/Vector3.h"

// Shakes its object briefly along one axis whenever a level is failed, then eases it back to
// where it rests.
class ShakeEffect : public Engine::Component {
public:
    // Seconds of shaking.
    float duration = 0.3f;
    // Amplitude in world units.
    float magnitude = 0.1f;
    // The world position before the first frame: where the object rests.
    Engine::Vector3 originalPosition;
    // Angular frequency, radians per second.
    float frequency = 30.0f;
    // Seconds of the return to the resting place.
    float smoothTime = 0.05f;

    // Abandons a shake in progress where it is and starts a new one.
    void TriggerShake();

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Coroutine SmoothShake();
};
