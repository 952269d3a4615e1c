#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Debug.h"

namespace Engine {
namespace {

constexpr int kKeyCount = int(KeyCode::Count);
constexpr int kButtons = 3;

// What the current frame sees. Touched only on the main thread.
struct FrameState {
    std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};
    std::array<bool, kButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition;
    bool mousePresent = false;
    std::vector<Touch> touches;
    bool multiTouch = true;
};

FrameState& State() {
    static FrameState s;
    return s;
}

// The queue is the only part shared between threads.
std::mutex queueMutex;
std::vector<InputEvent> queue;
std::vector<int64_t> blockedChannels;  // scratch of ApplyQueue
bool overflowWarned = false;

// Owned by the input hook of the world we are attached to: it expires when that world's
// hooks are dropped (Runtime::Reset), which is how a new world is recognised.
std::weak_ptr<int> attachToken;

// The thread that runs the process's static initialisation runs the frames.
const std::thread::id mainThread = std::this_thread::get_id();

bool OnMainThread() { return std::this_thread::get_id() == mainThread; }

bool ValidKey(KeyCode k) { return int(k) > int(KeyCode::None) && int(k) < kKeyCount; }
bool ValidButton(int b) { return b >= 0 && b < kButtons; }

Touch* FindTouch(int fingerId) {
    for (Touch& t : State().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Ended(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

void BeginFrame() {
    FrameState& s = State();
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    std::erase_if(s.touches, Ended);
    // Switching multi-touch off leaves only the first finger; the others are forgotten.
    if (!s.multiTouch && s.touches.size() > 1) s.touches.resize(1);
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

enum class Outcome { Applied, Defer };

void MoveTouch(Touch& t, Vector2 p) {
    if (p == t.position) return;
    t.deltaPosition += p - t.position;
    t.position = p;
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
}

Outcome Apply(const InputEvent& e) {
    FrameState& s = State();
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown: {
            int k = int(e.key);
            if (s.keyUp[k]) return Outcome::Defer;
            if (!s.keyHeld[k]) s.keyHeld[k] = s.keyDown[k] = true;  // a held key repeating is no new press
            return Outcome::Applied;
        }
        case T::KeyUp: {
            int k = int(e.key);
            if (s.keyDown[k]) return Outcome::Defer;
            if (s.keyHeld[k]) {
                s.keyHeld[k] = false;
                s.keyUp[k] = true;
            }
            return Outcome::Applied;
        }
        case T::MouseMove:
            s.mousePosition = e.position;
            s.mousePresent = true;
            return Outcome::Applied;
        case T::MouseDown:
            if (s.mouseUp[e.id]) return Outcome::Defer;
            s.mousePosition = e.position;
            s.mousePresent = true;
            if (!s.mouseHeld[e.id]) s.mouseHeld[e.id] = s.mouseDown[e.id] = true;
            return Outcome::Applied;
        case T::MouseUp:
            if (s.mouseDown[e.id]) return Outcome::Defer;
            s.mousePosition = e.position;
            s.mousePresent = true;
            if (s.mouseHeld[e.id]) {
                s.mouseHeld[e.id] = false;
                s.mouseUp[e.id] = true;
            }
            return Outcome::Applied;
        case T::FingerDown: {
            if (Touch* t = FindTouch(e.id)) {
                if (Ended(*t)) return Outcome::Defer;  // the same finger again: a new touch next frame
                MoveTouch(*t, e.position);           // a repeated down of a finger that is down
                return Outcome::Applied;
            }
            if (!s.multiTouch && !s.touches.empty()) {
                // The first finger is lifting in this frame: the new one may be the next first.
                if (Ended(s.touches.front())) return Outcome::Defer;
                return Outcome::Applied;  // a second finger: ignored
            }
            if (int(s.touches.size()) >= Input::kMaxTouches) return Outcome::Applied;
            s.touches.push_back({e.id, e.position, {}, TouchPhase::Began});
            return Outcome::Applied;
        }
        case T::FingerMove: {
            Touch* t = FindTouch(e.id);
            if (t && !Ended(*t)) MoveTouch(*t, e.position);
            return Outcome::Applied;
        }
        case T::FingerUp:
        case T::FingerCancel: {
            Touch* t = FindTouch(e.id);
            if (!t || Ended(*t)) return Outcome::Applied;
            if (t->phase == TouchPhase::Began) return Outcome::Defer;
            if (e.type == T::FingerUp) MoveTouch(*t, e.position);
            t->phase = e.type == T::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return Outcome::Applied;
        }
    }
    return Outcome::Applied;
}

// Events of one key, of the mouse, or of one finger form a channel whose order must hold.
// With multi-touch off all fingers form one channel, since whether a finger counts depends
// on the fingers before it.
int64_t Channel(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp: return -1000 - int64_t(e.key);
        case T::MouseMove:
        case T::MouseDown:
        case T::MouseUp: return -1;
        default: return State().multiTouch ? int64_t(e.id) : -2;
    }
}

// Applies what the frame can take. An event that must wait holds back the later events of
// its channel; the others go ahead. The queue is compacted in place, so a frame allocates
// nothing.
void ApplyQueue() {
    std::lock_guard lock(queueMutex);
    blockedChannels.clear();
    size_t kept = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const InputEvent& e = queue[i];
        int64_t ch = Channel(e);
        bool blocked = std::find(blockedChannels.begin(), blockedChannels.end(), ch) != blockedChannels.end();
        if (!blocked && Apply(e) == Outcome::Applied) continue;
        if (!blocked) blockedChannels.push_back(ch);
        queue[kept++] = e;
    }
    queue.resize(kept);
    if (queue.size() < Input::kMaxQueuedEvents / 2) overflowWarned = false;
}

void StartNewWorld() {
    FrameState& s = State();
    s = FrameState{};
    s.touches.reserve(Input::kMaxTouches);
    {
        std::lock_guard lock(queueMutex);
        queue.clear();
        queue.reserve(256);
        blockedChannels.reserve(16);
        overflowWarned = false;
    }
    EventSystem::ResetPointers();
}

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool Validate(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            if (!ValidKey(e.key)) {
                Debug::LogWarning("Input: refused an event for unknown key " + std::to_string(int(e.key)));
                return false;
            }
            return true;
        case T::MouseDown:
        case T::MouseUp:
            if (!ValidButton(e.id)) {
                Debug::LogWarning("Input: refused an event for unknown mouse button " + std::to_string(e.id));
                return false;
            }
            break;
        case T::FingerDown:
        case T::FingerMove:
        case T::FingerUp:
        case T::FingerCancel:
            if (e.id < 0) {
                Debug::LogWarning("Input: refused an event for finger id " + std::to_string(e.id));
                return false;
            }
            break;
        case T::MouseMove:
            break;
    }
    if (e.type != T::FingerCancel && !Finite(e.position)) {
        Debug::LogWarning("Input: refused an event at a position that is not a number");
        return false;
    }
    return true;
}

bool IsMove(const InputEvent& e) {
    return e.type == InputEvent::Type::FingerMove || e.type == InputEvent::Type::MouseMove;
}

}  // namespace

void Input::Attach() {
    if (!attachToken.expired()) return;
    StartNewWorld();
    auto token = std::make_shared<int>(0);
    Runtime::Get().AddPhaseHook(FramePhase::Input, [token] { RunInputStep(); }, kHookOrder);
    attachToken = token;
}

void Input::RunInputStep() {
    BeginFrame();
    ApplyQueue();
    EventSystem::ProcessPointers();
}

// ------------------------------------------------------------------------------- reading

Vector3 Input::mousePosition() {
    Attach();
    Vector2 p = State().mousePosition;
    return {p.x, p.y, 0};
}

bool Input::mousePresent() {
    Attach();
    return State().mousePresent;
}

bool Input::GetMouseButtonDown(int b) {
    Attach();
    return ValidButton(b) && State().mouseDown[size_t(b)];
}
bool Input::GetMouseButton(int b) {
    Attach();
    return ValidButton(b) && State().mouseHeld[size_t(b)];
}
bool Input::GetMouseButtonUp(int b) {
    Attach();
    return ValidButton(b) && State().mouseUp[size_t(b)];
}

int Input::touchCount() {
    Attach();
    return int(State().touches.size());
}

Touch Input::GetTouch(int index) {
    Attach();
    const auto& touches = State().touches;
    if (index < 0 || index >= int(touches.size())) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                        std::to_string(touches.size()) + " touches)");
        return Touch{};
    }
    return touches[size_t(index)];
}

bool Input::GetKeyDown(KeyCode k) {
    Attach();
    return ValidKey(k) && State().keyDown[size_t(k)];
}
bool Input::GetKey(KeyCode k) {
    Attach();
    return ValidKey(k) && State().keyHeld[size_t(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    Attach();
    return ValidKey(k) && State().keyUp[size_t(k)];
}

bool Input::anyKeyDown() {
    Attach();
    const FrameState& s = State();
    for (bool b : s.keyDown)
        if (b) return true;
    for (bool b : s.mouseDown)
        if (b) return true;
    return false;
}

bool Input::anyKey() {
    Attach();
    const FrameState& s = State();
    for (bool b : s.keyHeld)
        if (b) return true;
    for (bool b : s.mouseHeld)
        if (b) return true;
    return false;
}

bool Input::multiTouchEnabled() {
    Attach();
    return State().multiTouch;
}

// Takes effect from the next frame, so that the touches of this frame stay as they were read.
void Input::SetMultiTouchEnabled(bool enabled) {
    Attach();
    State().multiTouch = enabled;
}

// ----------------------------------------------------------------------------- injection

void Input::QueueEvent(const InputEvent& e) {
    if (!Validate(e)) return;
    if (OnMainThread()) Attach();
    std::lock_guard lock(queueMutex);
    // Consecutive moves of one pointer collapse into the last, which keeps a stalled main
    // loop from piling up motion.
    if (IsMove(e) && !queue.empty() && queue.back().type == e.type && queue.back().id == e.id) {
        queue.back().position = e.position;
        return;
    }
    if (queue.size() >= kMaxQueuedEvents) {
        if (!overflowWarned) Debug::LogWarning("Input: event queue full; events are dropped until frames run");
        overflowWarned = true;
        return;
    }
    queue.push_back(e);
}

void Input::QueueFingerDown(int fingerId, Vector2 p) {
    QueueEvent({InputEvent::Type::FingerDown, fingerId, p, KeyCode::None});
}
void Input::QueueFingerMove(int fingerId, Vector2 p) {
    QueueEvent({InputEvent::Type::FingerMove, fingerId, p, KeyCode::None});
}
void Input::QueueFingerUp(int fingerId, Vector2 p) {
    QueueEvent({InputEvent::Type::FingerUp, fingerId, p, KeyCode::None});
}
void Input::QueueFingerCancel(int fingerId) {
    QueueEvent({InputEvent::Type::FingerCancel, fingerId, {}, KeyCode::None});
}
void Input::QueueMouseMove(Vector2 p) { QueueEvent({InputEvent::Type::MouseMove, 0, p, KeyCode::None}); }
void Input::QueueMouseDown(int button, Vector2 p) {
    QueueEvent({InputEvent::Type::MouseDown, button, p, KeyCode::None});
}
void Input::QueueMouseUp(int button, Vector2 p) {
    QueueEvent({InputEvent::Type::MouseUp, button, p, KeyCode::None});
}
void Input::QueueKeyDown(KeyCode key) { QueueEvent({InputEvent::Type::KeyDown, 0, {}, key}); }
void Input::QueueKeyUp(KeyCode key) { QueueEvent({InputEvent::Type::KeyUp, 0, {}, key}); }

size_t Input::queuedEventCount() {
    std::lock_guard lock(queueMutex);
    return queue.size();
}

}  // namespace Engine
