/*
 * Keeps enabled cameras in one shared list and converts points between world, viewport (0..1
 * across the screen) and pixel coordinates. OnEnable and OnDisable maintain the list, and the
 * static lookups filter it through Usable. World and screen conversions chain through viewport
 * space, and both world directions take the view size from HalfExtents, so they undo each other
 * away from a perspective camera's own plane. z carries the distance in front of the camera
 * throughout.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"

namespace Engine {
namespace {

// Cameras register while enabled; the core calls OnDisable before a component is released,
// so the registry never holds a dangling pointer. Main thread only.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

bool Usable(const Camera* c) { return !c->IsDestroyed() && c->isActiveAndEnabled(); }

}  // namespace

void Camera::OnEnable() {
    auto& reg = Registry();
    // The search keeps a repeated call from listing a camera twice; appending keeps the list in
    // enabling order, on which main() relies.
    if (std::find(reg.begin(), reg.end(), this) == reg.end()) reg.push_back(this);
}

void Camera::OnDisable() { std::erase(Registry(), this); }

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (Usable(c) && c->gameObject()->tag == "MainCamera") return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (Usable(c)) out.push_back(c);
    // The sort must be stable so that cameras of equal depth stay in enabling order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::allCamerasCount() {
    int n = 0;
    for (Camera* c : Registry())
        if (Usable(c)) ++n;
    return n;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
Rect Camera::pixelRect() const { return {0, 0, float(pixelWidth()), float(pixelHeight())}; }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

void Camera::HalfExtents(float z, float& halfWidth, float& halfHeight) const {
    // Orthographic size ignores z. In perspective it grows with z: a 60 degree view at z = 10
    // gives 10 * tan(30°), about 5.77. A negative z gives negative extents.
    halfHeight = orthographic ? orthographicSize : z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    halfWidth = halfHeight * aspect();
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    float hw, hh;
    HalfExtents(viewport.z, hw, hh);
    // Maps 0..1 to -1..1 and scales by the half extents: x = 0.75 with a half width of 10 becomes
    // 0.5 * 10 = 5 units right of centre.
    Vector3 local{(viewport.x * 2.0f - 1.0f) * hw, (viewport.y * 2.0f - 1.0f) * hh, viewport.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 local = t.rotation().Inverse() * (world - t.position());
    float hw, hh;
    HalfExtents(local.z, hw, hh);
    // A perspective point on the camera plane has no image; keep the result finite.
    if (std::fabs(hw) < 1e-20f || std::fabs(hh) < 1e-20f) return {0.5f, 0.5f, local.z};
    return {local.x / hw * 0.5f + 0.5f, local.y / hh * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return {screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * float(pixelWidth()), viewport.y * float(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

}  // namespace Engine
