#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// A sprite (or a plain colour when it has none) drawn in its rectangle.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;  // 0..1, for Filled images
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // The rectangle the picture covers inside `screenRect`: the whole of it, or the largest
    // centred part with the sprite's aspect when preserveAspect is set.
    Rect GetDrawRect(const Rect& screenRect) const;
    // For Filled images with a horizontal or vertical fill: the visible part of `drawRect`
    // (fillAmount clamped to 0..1). Radial fills and Simple images return `drawRect`.
    Rect GetFilledRect(const Rect& drawRect) const;
    float clampedFillAmount() const;
};

}  // namespace Engine
