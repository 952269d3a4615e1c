#pragma once
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// Plays a finger (or the mouse) in world units, for tests, demos and the headless runner:
//
//     InputSimulator finger;                       // the main camera, finger 0, 60 fps
//     finger.Stroke({{-2, 0}, {2, 0}, {2, 3}}, 4); // press, drag at 4 units/s, lift
//     finger.Press({0, 1}).Step().MoveTo({1, 1}).Step(3).Release().Step();
//
// Press, MoveTo and Release only queue an event (applied in the next frame); Step, Tap,
// DragAlong and Stroke run frames of `frameDelta` seconds. World points are turned into
// screen points by the camera given, or by the main camera at the time of each event.
class InputSimulator {
public:
    explicit InputSimulator(Camera* camera = nullptr);

    double frameDelta = 1.0 / 60.0;

    InputSimulator& UseFinger(int fingerId = 0);
    InputSimulator& UseMouse();  // the left button
    void SetCamera(Camera* camera) { m_camera = camera; }

    InputSimulator& Press(const Vector3& world);
    InputSimulator& MoveTo(const Vector3& world);
    InputSimulator& Release();  // where the pointer is
    InputSimulator& Step(int frames = 1);

    // Press, one frame, lift, one frame.
    InputSimulator& Tap(const Vector3& world);
    // Moves the pressed pointer along the points at `speed` world units per second, one
    // queued move and one frame per step, ending exactly on the last point. A speed of zero
    // or less jumps to each point in one frame. Returns the frames run.
    int DragAlong(const std::vector<Vector3>& points, float speed);
    // Press at the first point (one frame), DragAlong the rest, then lift (one more frame)
    // unless `lift` is false. Returns the frames run.
    int Stroke(const std::vector<Vector3>& points, float speed, bool lift = true);

    bool pressed() const { return m_pressed; }
    // The pointer's last world point.
    Vector3 position() const { return m_world; }
    // The screen point of a world point, or false when there is no camera.
    bool ToScreen(const Vector3& world, Vector2& screen) const;

private:
    Camera* ActiveCamera() const;
    bool Queue(int kind, const Vector3& world);

    Handle<Camera> m_camera;
    bool m_mouse = false;
    int m_fingerId = 0;
    bool m_pressed = false;
    Vector3 m_world;
};

}  // namespace Engine
