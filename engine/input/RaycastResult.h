#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Canvas;

// One interface element under a screen point.
struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Canvas> canvas;
    int sortingOrder = 0;
    int depth = 0;  // position in its canvas's drawing order; higher is in front
    Vector2 screenPosition;

    bool isValid() const { return gameObject.Get() != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace Engine
