/*
 * Works out the rectangle an image covers: GetDrawRect fits it to the sprite's aspect,
 * GetFilledRect cuts it down to the fill amount.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

// NaN and infinity both count as empty, so even positive infinity gives 0 rather than 1.
float Image::clampedFillAmount() const { return std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f; }

Rect Image::GetDrawRect(const Rect& r) const {
    if (!preserveAspect || !sprite || !sprite->IsValid() || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = sprite->aspect();
    float rectAspect = r.width / r.height;
    if (spriteAspect > rectAspect) {
        // The wider sprite keeps the full width and is centred vertically: aspect 2 in a 100 by
        // 100 rectangle gives height 50, starting at y + 25.
        float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
}

Rect Image::GetFilledRect(const Rect& r) const {
    if (type != Type::Filled) return r;
    float f = clampedFillAmount();
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Filling from the right moves the left edge: 0.25 of width 200 starts at x + 150 and
            // is 50 wide.
            return fillOrigin == OriginRight ? Rect{r.x + r.width * (1 - f), r.y, r.width * f, r.height}
                                             : Rect{r.x, r.y, r.width * f, r.height};
        case FillMethod::Vertical:
            return fillOrigin == OriginTop ? Rect{r.x, r.y + r.height * (1 - f), r.width, r.height * f}
                                           : Rect{r.x, r.y, r.width, r.height * f};
        case FillMethod::Radial360:
            return r;
    }
    return r;
}

}  // namespace Engine
