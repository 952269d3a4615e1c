#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "kits/tween/Tween.h"

namespace Engine {
class GameObject;
}

// Tweens of a scene object's transform. Their target is the GameObject (a Transform is part
// of its object), so Tween::Kill(go) or Tween::Kill(go->transform()) stops them, while
// tweens on the object's components (an image's colour, say) are left running. A null
// object gives an inert tween and a warning.
namespace Tween {

// Local scale: uniform (all three axes to `scale`), per axis, or one axis.
TweenPtr DOScale(Engine::GameObject* go, float scale, float duration);
TweenPtr DOScale(Engine::GameObject* go, const Engine::Vector3& scale, float duration);
TweenPtr DOScaleX(Engine::GameObject* go, float x, float duration);
TweenPtr DOScaleY(Engine::GameObject* go, float y, float duration);

// Local position, whole or one axis.
TweenPtr DOLocalMove(Engine::GameObject* go, const Engine::Vector3& position, float duration);
TweenPtr DOLocalMoveX(Engine::GameObject* go, float x, float duration);
TweenPtr DOLocalMoveY(Engine::GameObject* go, float y, float duration);
// World position (through the parent chain each frame).
TweenPtr DOMove(Engine::GameObject* go, const Engine::Vector3& position, float duration);

// Local Euler angles in degrees. RotateMode::Fast turns each axis the short way round;
// RotateMode::FastBeyond360 interpolates the angles as numbers, so turns beyond 360 degrees
// happen and incremental loops keep adding the change (the transform keeps Euler angles as
// given, 725 stays 725).
TweenPtr DOLocalRotate(Engine::GameObject* go, const Engine::Vector3& eulerDegrees, float duration,
                       RotateMode mode = RotateMode::Fast);

// The same on a Transform (the tween's target is still its GameObject).
inline TweenPtr DOScale(Engine::Transform& t, float scale, float duration) {
    return DOScale(t.gameObject(), scale, duration);
}
inline TweenPtr DOScale(Engine::Transform& t, const Engine::Vector3& scale, float duration) {
    return DOScale(t.gameObject(), scale, duration);
}
inline TweenPtr DOScaleX(Engine::Transform& t, float x, float duration) { return DOScaleX(t.gameObject(), x, duration); }
inline TweenPtr DOScaleY(Engine::Transform& t, float y, float duration) { return DOScaleY(t.gameObject(), y, duration); }
inline TweenPtr DOLocalMove(Engine::Transform& t, const Engine::Vector3& position, float duration) {
    return DOLocalMove(t.gameObject(), position, duration);
}
inline TweenPtr DOLocalMoveX(Engine::Transform& t, float x, float duration) {
    return DOLocalMoveX(t.gameObject(), x, duration);
}
inline TweenPtr DOLocalMoveY(Engine::Transform& t, float y, float duration) {
    return DOLocalMoveY(t.gameObject(), y, duration);
}
inline TweenPtr DOMove(Engine::Transform& t, const Engine::Vector3& position, float duration) {
    return DOMove(t.gameObject(), position, duration);
}
inline TweenPtr DOLocalRotate(Engine::Transform& t, const Engine::Vector3& eulerDegrees, float duration,
                              RotateMode mode = RotateMode::Fast) {
    return DOLocalRotate(t.gameObject(), eulerDegrees, duration, mode);
}

}  // namespace Tween
