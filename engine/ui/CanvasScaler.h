#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace Engine {

// Scales a root canvas so that a layout authored for one screen size fits others.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: canvas units per screen pixel.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the screen the layout was made for, and how much the width (0) or
    // the height (1) decides the scale; in between, the two ratios are blended geometrically.
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit on a screen of the given size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace Engine
