#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/RaycastResult.h"
#include "engine/math/Vector2.h"

namespace Engine {

class EventSystem;

// Everything a pointer handler learns about one pointer: where it is, where it went down,
// what it is over and which objects took it. A record can be kept and reused every frame
// (it owns no memory of its own).
class PointerEventData {
public:
    enum class InputButton { Left, Right, Middle };

    explicit PointerEventData(EventSystem* eventSystem = nullptr);

    Handle<EventSystem> eventSystem;
    // -1 for the left mouse button, the finger id for touches.
    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin bottom-left, y up
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;  // where it went down
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerEnter;     // the object it is over
    Handle<GameObject> pointerPress;     // the object that took the down
    Handle<GameObject> rawPointerPress;  // the object hit at the down
    Handle<GameObject> pointerDrag;      // the object that takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;
    float clickTime = 0;  // real time of the last click

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }

private:
    bool m_used = false;
};

}  // namespace Engine
