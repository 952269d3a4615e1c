#pragma once
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace Engine {

// A raw event as the window layer, a test or a replay delivers it, before the frame that
// applies it. Positions are screen pixels, origin bottom-left, y up.
struct InputEvent {
    enum class Type { FingerDown, FingerMove, FingerUp, FingerCancel, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };
    Type type = Type::MouseMove;
    int id = 0;  // finger id, or mouse button (0 left, 1 right, 2 middle)
    Vector2 position;
    KeyCode key = KeyCode::None;
};

}  // namespace Engine
