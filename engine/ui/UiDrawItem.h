#pragma once
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

class Canvas;
class Graphic;

// One graphic as the renderer draws it: where, in which colour, with which canvas.
struct UiDrawItem {
    Canvas* canvas = nullptr;  // the canvas that sorts it (camera, plane distance, order)
    Graphic* graphic = nullptr;
    Rect screenRect;  // pixels, origin bottom-left, y up
    Color color;      // colour × tint × canvas-group alpha
    float scale = 1;  // screen pixels per canvas unit here (font sizes, outlines)
};

}  // namespace Engine
