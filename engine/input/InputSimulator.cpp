/*
 * Turns world points into screen points through a camera and queues them on Input as finger or
 * left-button events, then runs Runtime frames so the events take effect. Queue is the single path
 * by which Press, MoveTo and Release reach Input, and it also records the last world point.
 * DragAlong and Stroke are built from those calls and Step, one move per frame. A drag needs an
 * earlier Press that found a camera.
 */
#include "engine/input/InputSimulator.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"

namespace Engine {
namespace {
enum Kind { kDown, kMove, kUp };
}

InputSimulator::InputSimulator(Camera* camera) : m_camera(camera) { Input::Attach(); }

InputSimulator& InputSimulator::UseFinger(int fingerId) {
    m_mouse = false;
    m_fingerId = fingerId;
    return *this;
}

InputSimulator& InputSimulator::UseMouse() {
    m_mouse = true;
    return *this;
}

// Looked up for each event, so without a camera of its own the simulator follows a change of main
// camera.
Camera* InputSimulator::ActiveCamera() const { return m_camera ? m_camera.Get() : Camera::main(); }

bool InputSimulator::ToScreen(const Vector3& world, Vector2& screen) const {
    Camera* cam = ActiveCamera();
    if (!cam) return false;
    screen = cam->WorldToScreenPoint(world).XY();
    return true;
}

bool InputSimulator::Queue(int kind, const Vector3& world) {
    Vector2 s;
    if (!ToScreen(world, s)) {
        Debug::LogError("InputSimulator: no camera to turn world points into screen points");
        return false;
    }
    // Set only once the point has a screen position: Release lifts here and DragAlong starts here,
    // so a failed event leaves both where they were.
    m_world = world;
    if (m_mouse) {
        if (kind == kDown) Input::QueueMouseDown(0, s);
        else if (kind == kMove) Input::QueueMouseMove(s);
        else Input::QueueMouseUp(0, s);
    } else {
        if (kind == kDown) Input::QueueFingerDown(m_fingerId, s);
        else if (kind == kMove) Input::QueueFingerMove(m_fingerId, s);
        else Input::QueueFingerUp(m_fingerId, s);
    }
    return true;
}

InputSimulator& InputSimulator::Press(const Vector3& world) {
    if (Queue(kDown, world)) m_pressed = true;
    return *this;
}

InputSimulator& InputSimulator::MoveTo(const Vector3& world) {
    Queue(kMove, world);
    return *this;
}

InputSimulator& InputSimulator::Release() {
    if (Queue(kUp, m_world)) m_pressed = false;
    return *this;
}

InputSimulator& InputSimulator::Step(int frames) {
    Runtime::Get().RunFrames(frames, frameDelta);
    return *this;
}

InputSimulator& InputSimulator::Tap(const Vector3& world) {
    Press(world).Step();
    Release().Step();
    return *this;
}

int InputSimulator::DragAlong(const std::vector<Vector3>& points, float speed) {
    if (!m_pressed) {
        Debug::LogError("InputSimulator: DragAlong needs a pressed pointer");
        return 0;
    }
    int frames = 0;
    // Written as a negation so that NaN also lands here; an infinite speed does too, since its
    // step length would be useless below.
    if (!(speed > 0) || !std::isfinite(speed)) {
        for (const Vector3& p : points) {
            MoveTo(p).Step();
            ++frames;
        }
        return frames;
    }
    const float stepLength = float(double(speed) * frameDelta);
    Vector3 at = m_world;
    size_t next = 0;
    // Each outer pass is one frame. With a step of 1, from (0, 0) through (0.6, 0) to (0.6, 1),
    // the first frame uses 0.6 to the corner and 0.4 beyond it, stopping at (0.6, 0.4); the second
    // covers the last 0.6. Points equal to the current one cost no length.
    while (next < points.size()) {
        // Walk one frame's length along the polyline, across corners.
        float left = stepLength;
        while (next < points.size()) {
            float d = Vector3::Distance(at, points[next]);
            // Rounding must not leave a sliver of the path for an extra frame.
            if (d > left + stepLength * 1e-4f) {
                at = at + (points[next] - at) * (left / d);
                left = 0;
                break;
            }
            left -= d;
            at = points[next++];
        }
        MoveTo(at).Step();
        ++frames;
    }
    return frames;
}

int InputSimulator::Stroke(const std::vector<Vector3>& points, float speed, bool lift) {
    if (points.empty()) return 0;
    Press(points.front()).Step();
    // The press found no camera, yet its frame has already run and is counted.
    if (!m_pressed) return 1;
    int frames = 1 + DragAlong(std::vector<Vector3>(points.begin() + 1, points.end()), speed);
    if (lift) {
        Release().Step();
        ++frames;
    }
    return frames;
}

}  // namespace Engine
