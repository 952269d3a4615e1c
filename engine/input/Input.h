#pragma once
#include <cstddef>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// The keyboard, the mouse and the fingers as the current frame sees them.
//
// Raw events are queued from anywhere (the window layer, tests, replays, any thread) and
// applied together at the input step of the next frame, before the pointer events are sent
// and before any Update; a Down or Up flag therefore lasts exactly one frame. A frame applies
// at most one press or release per key, button or finger: an event that would undo a
// transition made earlier in the same frame (a lift right after a press) waits for the next
// frame, together with the later events of the same key, mouse or finger, so that no press
// is ever lost and the order of each one's events is kept. Other events go ahead.
//
// Reading is for the main thread. A new world (Runtime::Reset) starts with nothing held,
// an empty queue and multi-touch on.
class Input {
public:
    // --- reading (main thread)
    static Vector3 mousePosition();
    // A mouse has reported itself in this world (a move or a button).
    static bool mousePresent();
    // Buttons: 0 left, 1 right, 2 middle; anything else reads false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);

    static int touchCount();
    // The touch at `index` (0 .. touchCount() - 1); out of range, a Canceled touch and an error.
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // A key or mouse button went down in this frame / is held.
    static bool anyKeyDown();
    static bool anyKey();

    // When off, only the first finger exists for everything (touches and pointer events):
    // fingers that come down while it is down are ignored until they are lifted.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // --- injection (any thread). Positions are screen pixels, origin bottom-left, y up.
    // Malformed events (negative finger id, unknown button or key, a position that is not a
    // number) are refused with a warning.
    static void QueueEvent(const InputEvent& event);
    static void QueueFingerDown(int fingerId, Vector2 screen);
    static void QueueFingerMove(int fingerId, Vector2 screen);
    static void QueueFingerUp(int fingerId, Vector2 screen);
    static void QueueFingerCancel(int fingerId);
    static void QueueMouseMove(Vector2 screen);
    static void QueueMouseDown(int button, Vector2 screen);
    static void QueueMouseUp(int button, Vector2 screen);
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    static size_t queuedEventCount();

    // Hooks the input step into the current world's frame; every reading call and every
    // queueing call made on the main thread does it too. The step runs with this order among
    // the input hooks, so hooks of a lower order may queue events for the same frame.
    static void Attach();
    static constexpr int kHookOrder = 1000;
    // The most fingers followed at once; further fingers are ignored.
    static constexpr int kMaxTouches = 10;
    // Events waiting beyond this are refused (with one warning) until the queue drains.
    static constexpr size_t kMaxQueuedEvents = 4096;

private:
    static void RunInputStep();
};

}  // namespace Engine
