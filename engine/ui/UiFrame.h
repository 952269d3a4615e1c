#pragma once
#include <algorithm>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

// The layout space of one interface object: its rectangle in its own local units (origin at
// its pivot) and the map from those units to screen pixels (screen = offset + scale * local).
// Rotation is not part of interface layout.
struct UiFrame {
    Rect localRect;
    Vector2 scale{1, 1};
    Vector2 offset;

    Vector2 ToScreen(Vector2 local) const { return {offset.x + scale.x * local.x, offset.y + scale.y * local.y}; }
    Rect ToScreen(const Rect& r) const {
        Vector2 a = ToScreen(Vector2{r.x, r.y});
        Vector2 b = ToScreen(Vector2{r.x + r.width, r.y + r.height});
        float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
    }
    Rect screenRect() const { return ToScreen(localRect); }
};

}  // namespace Engine
