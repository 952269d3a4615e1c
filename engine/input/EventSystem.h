#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/RaycastResult.h"
#include "engine/math/Vector2.h"

namespace Engine {

// Turns the mouse's left button and the fingers into pointer events on interface objects.
//
// Every frame, right after the input is applied, each pointer is raycast against the
// interface (front to back: canvases by sorting order, then objects later in the hierarchy)
// and its events go to the nearest handler up the hierarchy of the front-most element hit:
// down, then up to the object that took the down (wherever the pointer is), then a click
// when the up is over that same object; enter and exit as the element under the pointer
// changes (for fingers, only while they are down); drag while moved past the threshold.
//
// Without any event system in the world the events still flow, with default settings. An
// event system that exists but is disabled (with no other enabled) stops them.
class EventSystem final : public Component {
public:
    // Movement in pixels from the press before a drag begins.
    int pixelDragThreshold = 10;

    // The event system enabled last, or null.
    static EventSystem* current();

    // Whether the pointer (-1 the mouse, else a finger id) was over an interface element at
    // its last raycast.
    static bool IsPointerOverGameObject(int pointerId = -1);

    // Interface elements under a point, front to back. `out` is cleared first.
    static void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out);
    static void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
        RaycastAll(eventData.position, out);
    }
    // The front-most element under a point (an invalid result when there is none).
    static RaycastResult Raycast(Vector2 screen);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine internals: run by the input step once per frame; forgotten with the world.
    static void ProcessPointers();
    static void ResetPointers();
};

}  // namespace Engine
