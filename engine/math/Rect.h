#pragma once
#include "engine/math/Vector2.h"

namespace Engine {

// Axis-aligned rectangle: x, y is the lower-left corner (y up, as screen coordinates are).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Engine
