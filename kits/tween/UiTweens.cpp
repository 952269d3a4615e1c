/*
 * Builds tweens for interface components by handing To a target, a getter and a setter for one
 * field. The component is both the target and the raw pointer the lambdas capture. That pairing
 * matters: the tweener checks its target before calling either lambda, so a destroyed component is
 * not touched. The getter runs when play starts, so a delayed tween begins from the value the
 * field has by then.
 */
#include "kits/tween/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Tween {

using Engine::Color;
using Engine::Vector2;

TweenPtr DOFade(Engine::Graphic* g, float alpha, float duration) {
    // A null must be turned away here: a tween without a target counts as alive, and its lambdas
    // would dereference the null pointer.
    if (!g) return Detail::Refused("DOFade without a graphic");
    return To<float>(g, [g] { return g->color.a; }, [g](const float& v) { g->color.a = v; }, alpha, duration);
}

TweenPtr DOColor(Engine::Graphic* g, const Color& color, float duration) {
    if (!g) return Detail::Refused("DOColor without a graphic");
    // Writes all four channels, so it competes with a DOFade on the same graphic: the one created
    // later sets the final alpha each frame.
    return To<Color>(g, [g] { return g->color; }, [g](const Color& v) { g->color = v; }, color, duration);
}

TweenPtr DOFillAmount(Engine::Image* image, float fillAmount, float duration) {
    if (!image) return Detail::Refused("DOFillAmount without an image");
    // The value is not clamped here, so an overshooting ease such as OutBack can pass a number
    // beyond the requested amount.
    return To<float>(
        image, [image] { return image->fillAmount; }, [image](const float& v) { image->fillAmount = v; },
        fillAmount, duration);
}

TweenPtr DOFade(Engine::CanvasGroup* group, float alpha, float duration) {
    if (!group) return Detail::Refused("DOFade without a canvas group");
    return To<float>(
        group, [group] { return group->alpha; }, [group](const float& v) { group->alpha = v; }, alpha, duration);
}

TweenPtr DOAnchorPos(Engine::RectTransform* rect, const Vector2& position, float duration) {
    if (!rect) return Detail::Refused("DOAnchorPos without a rect transform");
    return To<Vector2>(
        rect, [rect] { return rect->anchoredPosition; }, [rect](const Vector2& v) { rect->anchoredPosition = v; },
        position, duration);
}

// The setter touches x alone, so an x tween and a y tween of different lengths can run together on
// one rectangle. They share a target, so killing by that target stops both.
TweenPtr DOAnchorPosX(Engine::RectTransform* rect, float x, float duration) {
    if (!rect) return Detail::Refused("DOAnchorPosX without a rect transform");
    return To<float>(
        rect, [rect] { return rect->anchoredPosition.x; }, [rect](const float& v) { rect->anchoredPosition.x = v; },
        x, duration);
}

TweenPtr DOAnchorPosY(Engine::RectTransform* rect, float y, float duration) {
    if (!rect) return Detail::Refused("DOAnchorPosY without a rect transform");
    return To<float>(
        rect, [rect] { return rect->anchoredPosition.y; }, [rect](const float& v) { rect->anchoredPosition.y = v; },
        y, duration);
}

TweenPtr DOPivot(Engine::RectTransform* rect, const Vector2& pivot, float duration) {
    if (!rect) return Detail::Refused("DOPivot without a rect transform");
    // Only the pivot is written; anchoredPosition is not adjusted to match.
    return To<Vector2>(
        rect, [rect] { return rect->pivot; }, [rect](const Vector2& v) { rect->pivot = v; }, pivot, duration);
}

}  // namespace Tween
