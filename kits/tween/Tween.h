#pragma once
#include "engine/core/SmallPool.h"
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "kits/tween/Ease.h"
#include "kits/tween/LoopType.h"
#include "kits/tween/RotateMode.h"
#include "kits/tween/TweenManager.h"
#include "kits/tween/Tweener.h"
#include "kits/tween/ValueTweener.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The tween library: animations of values over time, with eases, delays and loops.
//
// The core is Tween::To: a tween of a float, Vector2, Vector3 or Color reached through a
// getter and a setter, optionally tied to a target object (a GameObject or a component).
// A tween with a target stops quietly (no setter call, no callback) once the target is
// destroyed, and can be stopped by Kill(target). The typed shortcuts for transforms, images,
// canvas groups and audio sources (TransformTweens.h, UiTweens.h, AudioTweens.h) are built on
// it. Transform tweens take the transform's GameObject as their target.
namespace Tween {

template <class T>
using Getter = std::function<std::type_identity_t<T>()>;
template <class T>
using Setter = std::function<void(const std::type_identity_t<T>&)>;

namespace Detail {
// A tween that was refused (missing target, getter or setter): never runs, and every call
// on it is a no-op, so a fluent chain on it is harmless. Logs a warning naming `what`.
TweenPtr Refused(const char* what);
}  // namespace Detail

// Tweens the value behind getter/setter to `end` over `duration` seconds, tied to `target`
// (may be null: then the tween lives until it ends or is killed).
template <class T>
TweenPtr To(Engine::Object* target, Getter<T> getter, Setter<T> setter, const T& end, float duration) {
    if (!getter || !setter) return Detail::Refused("Tween.To without a getter or setter");
    auto t = std::allocate_shared<ValueTweener<T>>(Engine::PoolAllocator<ValueTweener<T>>(), target, std::move(getter),
                                                  std::move(setter), end, duration);
    return TweenManager::Instance().Add(t);
}

template <class T>
TweenPtr To(Getter<T> getter, Setter<T> setter, const T& end, float duration) {
    return To<T>(nullptr, std::move(getter), std::move(setter), end, duration);
}

// Tweens a float that lives as long as `lifetime` (which must not be null: a reference
// with nothing to say when it dies would be read after its owner is gone).
TweenPtr To(Engine::Object* lifetime, float& value, float end, float duration);

// Kills the active tweens whose target is exactly `target` (transform tweens: the
// GameObject or its Transform). complete = false: they stop where they are and no callback
// runs; complete = true: they jump to their end and OnComplete runs. Returns the count.
int Kill(const Engine::Object* target, bool complete = false);
int Kill(const Engine::Transform& transform, bool complete = false);
// Kills the tweens of a scene object and of every component on it (transform, image,
// canvas group, audio source tweens alike).
int KillTweens(const Engine::GameObject* gameObject, bool complete = false);
int KillAll(bool complete = false);

// True while a tween of exactly this target is active (waiting out its delay or playing).
bool IsTweening(const Engine::Object* target);
bool IsTweening(const Engine::Transform& transform);
// Number of active tweens.
int ActiveCount();

}  // namespace Tween
