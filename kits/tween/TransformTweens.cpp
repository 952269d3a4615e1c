/*
 * Builds tweens of scale, position and rotation from pairs of small getter and setter lambdas.
 * Whole vectors go through Vec3, single axes through Scalar, and both tie the tween to the
 * GameObject. The lambdas passed in capture nothing, so they convert to plain function pointers;
 * the helpers then bind the object to them. Each access fetches the transform anew from the object
 * instead of keeping a reference to it.
 */
#include "kits/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/SmallPool.h"

namespace Tween {
namespace {

using Engine::GameObject;
using Engine::Vector3;

// Transform tweens read and write through the object's transform; the tween only calls
// them while the object is alive.
TweenPtr Vec3(const char* name, GameObject* go, Vector3 (*get)(GameObject*), void (*set)(GameObject*, const Vector3&),
              const Vector3& end, float duration, bool wrapAngles = false) {
    // Has to come before the tweener is built, since the getter and setter dereference the object.
    // The name serves only as the text of the warning.
    if (!go) return Detail::Refused(name);
    // Tweens come and go all through play: their memory is recycled.
    auto t = std::allocate_shared<ValueTweener<Vector3>>(
        Engine::PoolAllocator<ValueTweener<Vector3>>(), go, [go, get] { return get(go); }, [go, set](const Vector3& v) { set(go, v); }, end, duration);
    // Set while the concrete type is still at hand and before the manager takes the tween; callers
    // get back only a TweenPtr.
    t->SetWrapAngles(wrapAngles);
    return TweenManager::Instance().Add(t);
}

TweenPtr Scalar(const char* name, GameObject* go, float (*get)(GameObject*), void (*set)(GameObject*, float),
                float end, float duration) {
    // To would accept a null target as a tween without an owner, and the getter would then
    // dereference null.
    if (!go) return Detail::Refused(name);
    return To<float>(go, [go, get] { return get(go); }, [go, set](const float& v) { set(go, v); }, end, duration);
}

}  // namespace

TweenPtr DOScale(GameObject* go, float scale, float duration) {
    return DOScale(go, Vector3{scale, scale, scale}, duration);
}

TweenPtr DOScale(GameObject* go, const Vector3& scale, float duration) {
    return Vec3(
        "DOScale without a target", go, [](GameObject* g) { return g->transform().localScale; },
        [](GameObject* g, const Vector3& v) { g->transform().localScale = v; }, scale, duration);
}

// Writes only x, so it can run beside a DOScaleY on the same object without either undoing the
// other. A whole-vector DOScale running at the same time would overwrite both.
TweenPtr DOScaleX(GameObject* go, float x, float duration) {
    return Scalar(
        "DOScaleX without a target", go, [](GameObject* g) { return g->transform().localScale.x; },
        [](GameObject* g, float v) { g->transform().localScale.x = v; }, x, duration);
}

TweenPtr DOScaleY(GameObject* go, float y, float duration) {
    return Scalar(
        "DOScaleY without a target", go, [](GameObject* g) { return g->transform().localScale.y; },
        [](GameObject* g, float v) { g->transform().localScale.y = v; }, y, duration);
}

TweenPtr DOLocalMove(GameObject* go, const Vector3& position, float duration) {
    return Vec3(
        "DOLocalMove without a target", go, [](GameObject* g) { return g->transform().localPosition; },
        [](GameObject* g, const Vector3& v) { g->transform().localPosition = v; }, position, duration);
}

TweenPtr DOLocalMoveX(GameObject* go, float x, float duration) {
    return Scalar(
        "DOLocalMoveX without a target", go, [](GameObject* g) { return g->transform().localPosition.x; },
        [](GameObject* g, float v) { g->transform().localPosition.x = v; }, x, duration);
}

TweenPtr DOLocalMoveY(GameObject* go, float y, float duration) {
    return Scalar(
        "DOLocalMoveY without a target", go, [](GameObject* g) { return g->transform().localPosition.y; },
        [](GameObject* g, float v) { g->transform().localPosition.y = v; }, y, duration);
}

// Goes through position() and SetPosition rather than the local field, so the end point stays a
// world position even when the object has a parent.
TweenPtr DOMove(GameObject* go, const Vector3& position, float duration) {
    return Vec3(
        "DOMove without a target", go, [](GameObject* g) { return g->transform().position(); },
        [](GameObject* g, const Vector3& v) { g->transform().SetPosition(v); }, position, duration);
}

// Only this tween asks for wrapping, and only in Fast mode. From 350 to 10 degrees the plain
// change is -340; wrapped it becomes +20, so the object turns forward through 360. FastBeyond360
// keeps the -340 and turns back almost a full circle.
TweenPtr DOLocalRotate(GameObject* go, const Vector3& eulerDegrees, float duration, RotateMode mode) {
    return Vec3(
        "DOLocalRotate without a target", go, [](GameObject* g) { return g->transform().localEulerAngles(); },
        [](GameObject* g, const Vector3& v) { g->transform().SetLocalEulerAngles(v); }, eulerDegrees, duration,
        mode == RotateMode::Fast);
}

}  // namespace Tween
