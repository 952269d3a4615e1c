/*
 * Finds the canvas and rectangle a graphic belongs to and mixes its final colour. Group alpha
 * scales only the alpha channel: colour 0.8, tint 0.5 and group 0.5 give 0.2.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::ColorWithGroupAlpha(float groupAlpha) const {
    return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b, color.a * m_tint.a * groupAlpha};
}

Color Graphic::EffectiveColor() const { return ColorWithGroupAlpha(CanvasGroup::GetEffectiveAlpha(gameObject())); }

}  // namespace Engine
