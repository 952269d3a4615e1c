#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace Engine {

// A view of the world. It looks along its transform's forward axis (+z for an unrotated
// camera) and covers the whole screen. Screen coordinates are pixels with the origin at the
// bottom-left corner and y up; the z of a screen point is the distance in front of the camera.
//
// Enabled cameras are kept in a registry, so main() and allCameras() need no scene walk.
class Camera final : public Component {
public:
    bool orthographic = true;
    // Half the visible height in world units (orthographic).
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 1.0f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras draw in increasing depth; a higher one draws over a lower one.
    float depth = 0.0f;

    // The first enabled camera whose object is tagged "MainCamera", in enabling order.
    static Camera* main();
    // Every enabled camera, in drawing order (increasing depth, then enabling order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half extents of the view at distance `z` in front of the camera.
    void HalfExtents(float z, float& halfWidth, float& halfHeight) const;
};

}  // namespace Engine
