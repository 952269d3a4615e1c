/*
 * Holds the non-template side of the library: refused calls, the float-reference tween, and free
 * functions that forward to the single TweenManager. Those functions keep no state here.
 */
#include "kits/tween/Tween.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace Tween {
namespace {

// The tween handed out when a call is refused: the value it animates is a dummy.
class InertTweener final : public Tweener {
public:
    InertTweener() : Tweener(nullptr, 0) {}

protected:
    void Capture() override {}
    void Apply(float, int64_t) override {}
};

}  // namespace

// The inert tween is not handed to the manager, so it is neither driven nor counted as active, yet
// the caller gets a non-null pointer to chain on.
TweenPtr Detail::Refused(const char* what) {
    Engine::Debug::LogWarning(std::string(what) + ": tween not started");
    return std::make_shared<InertTweener>();
}

TweenPtr To(Engine::Object* lifetime, float& value, float end, float duration) {
    if (!lifetime) return Detail::Refused("Tween.To on a float without a lifetime object");
    // Both lambdas keep this address, so the float must not move while the tween runs; an element
    // of a growing vector would not do.
    float* p = &value;
    return To<float>(lifetime, [p] { return *p; }, [p](const float& v) { *p = v; }, end, duration);
}

int Kill(const Engine::Object* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }

// Transform tweens are registered under the GameObject, so the transform is translated to it
// first.
int Kill(const Engine::Transform& transform, bool complete) {
    return TweenManager::Instance().Kill(transform.gameObject(), complete);
}

int KillTweens(const Engine::GameObject* gameObject, bool complete) {
    return TweenManager::Instance().KillTweens(gameObject, complete);
}

int KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }

bool IsTweening(const Engine::Object* target) { return TweenManager::Instance().IsTweening(target); }

bool IsTweening(const Engine::Transform& transform) {
    return TweenManager::Instance().IsTweening(transform.gameObject());
}

int ActiveCount() { return TweenManager::Instance().ActiveCount(); }

}  // namespace Tween
