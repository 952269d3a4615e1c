/*
 * Moves its object along a sine when the level-failed event fires, then brings it back in a
 * straight line. The event subscription lasts from Start to OnDestroy, and each trigger replaces
 * the coroutine that is running.
 */
#include "src/presentation/ShakeEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/random/Random.h"
#include "src/game/Delegates.h"

using Engine::Vector3;

void ShakeEffect::Start() {
    originalPosition = transform().position();
    // A smooth shake needs frames to spare; the setting stays for the rest of the run.
    Engine::Application::SetTargetFrameRate(250);
    Delegates::OnLevelFailedEvent.Subscribe(this, &ShakeEffect::TriggerShake);
}

void ShakeEffect::OnDestroy() { Delegates::OnLevelFailedEvent.Unsubscribe(this, &ShakeEffect::TriggerShake); }

void ShakeEffect::TriggerShake() {
    // Two coroutines would otherwise write the position in the same frames.
    StopAllCoroutines();
    StartCoroutine(SmoothShake());
}

Engine::Coroutine ShakeEffect::SmoothShake() {
    float elapsed = 0.0f;
    const bool vertical = Engine::Random::Range(0, 2) == 1;

    while (elapsed < duration) {
        // Each offset is added to the resting place, not to the last position, so the shake cannot
        // drift.
        Vector3 p = originalPosition;
        // The defaults cover 0.3 * 30 = 9 radians, about 1.4 swings, so the shake usually ends off
        // centre.
        const float offset = magnitude * std::sin(elapsed * frequency);
        (vertical ? p.y : p.x) += offset;
        transform().SetPosition(p);
        elapsed += Engine::Time::deltaTime();
        co_await Engine::NextFrame{};
    }

    float returnElapsed = 0.0f;
    const Vector3 start = transform().position();
    while (returnElapsed < smoothTime) {
        const float t = std::clamp(returnElapsed / smoothTime, 0.0f, 1.0f);
        transform().SetPosition(start + (originalPosition - start) * t);
        returnElapsed += Engine::Time::deltaTime();
        co_await Engine::NextFrame{};
    }
    // The last step of the loop has t below 1, so the exact position is set here.
    transform().SetPosition(originalPosition);
}
