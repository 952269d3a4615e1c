#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "kits/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace Engine

// Tweens of interface components. Each tween's target is the component it animates, so
// Tween::Kill(image) stops an image's fades but not the scale tweens of its object (those
// belong to the GameObject; Tween::KillTweens(go) stops both). A null component gives an
// inert tween and a warning.
namespace Tween {

// The alpha of a graphic's colour (an image, a text); red, green and blue are left alone.
TweenPtr DOFade(Engine::Graphic* graphic, float alpha, float duration);
// A graphic's whole colour, alpha included.
TweenPtr DOColor(Engine::Graphic* graphic, const Engine::Color& color, float duration);
// A filled image's fill amount.
TweenPtr DOFillAmount(Engine::Image* image, float fillAmount, float duration);
// A canvas group's alpha (fades a whole branch of the interface).
TweenPtr DOFade(Engine::CanvasGroup* group, float alpha, float duration);
// A layout rectangle's anchored position, whole or one axis, and its pivot.
TweenPtr DOAnchorPos(Engine::RectTransform* rect, const Engine::Vector2& position, float duration);
TweenPtr DOAnchorPosX(Engine::RectTransform* rect, float x, float duration);
TweenPtr DOAnchorPosY(Engine::RectTransform* rect, float y, float duration);
TweenPtr DOPivot(Engine::RectTransform* rect, const Engine::Vector2& pivot, float duration);

}  // namespace Tween
