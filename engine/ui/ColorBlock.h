#pragma once
#include "engine/math/Color.h"

namespace Engine {

// The tints a selectable gives its target graphic in each state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1};
    Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
};

}  // namespace Engine
