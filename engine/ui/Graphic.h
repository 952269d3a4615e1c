#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

class Canvas;
class RectTransform;

// Something the interface draws in its object's rectangle. raycastTarget makes it take
// pointer events there, whatever its colour or alpha.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // A multiplier that selectables set to show their state (pressed, disabled, toggled off),
    // so that the authored colour stays untouched for the theme and the tweens.
    const Color& tint() const { return m_tint; }
    void SetTint(const Color& tint) { m_tint = tint; }

    // The nearest canvas up the hierarchy (the one this graphic is drawn with).
    Canvas* canvas() const;
    RectTransform* rectTransform() const;
    // colour × tint, with the alpha of the canvas groups above.
    Color EffectiveColor() const;
    // Colour for a given group alpha (the draw walk already knows it).
    Color ColorWithGroupAlpha(float groupAlpha) const;

private:
    Color m_tint = Color::White();
};

}  // namespace Engine
