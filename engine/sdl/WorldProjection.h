#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Engine::Sdl {

// A map from 3D points to renderer pixels: p -> o + x * p.x + y * p.y + z * p.z.
struct PixelMap {
    Vector2 o, x, y, z;
    Vector2 Apply(const Vector3& p) const {
        return {o.x + x.x * p.x + y.x * p.y + z.x * p.z, o.y + x.y * p.x + y.y * p.y + z.y * p.z};
    }
};

// An object's local space in world space (transforms are affine: position, rotation, scale).
struct WorldMap {
    Vector3 o, x, y, z;
    Vector3 Apply(const Vector3& p) const { return o + x * p.x + y * p.y + z * p.z; }
    static WorldMap Of(const Transform& t);
    static WorldMap Identity() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }
};

// Where the world lands in the renderer's pixels through one camera: the engine's screen
// (pixels, origin bottom-left, y up) scaled to the renderer's output (origin top-left, y down).
//
// An orthographic camera maps the world affinely, so a whole object is mapped with one
// PixelMap (no per-vertex walk up the hierarchy or through the camera). A perspective camera
// is projected point by point through Camera::WorldToScreenPoint.
class WorldProjection {
public:
    // `scaleX/scaleY`: renderer pixels per screen pixel; `screenHeight`: the engine's screen
    // height in pixels (for the flip of y).
    void Setup(const Camera& camera, float scaleX, float scaleY, float screenHeight);

    bool affine() const { return m_affine; }
    Vector2 Project(const Vector3& world) const;
    // The pixel map of an object's local space (meaningful when affine()).
    PixelMap Compose(const WorldMap& local) const;
    // Renderer pixels per world unit, measured along the screen's vertical axis at the camera's
    // focus (widths of lines and sizes of particles are given in world units).
    float pixelsPerUnit() const { return m_pixelsPerUnit; }

private:
    const Camera* m_camera = nullptr;
    bool m_affine = true;
    PixelMap m_world;  // world -> pixels (orthographic)
    float m_scaleX = 1, m_scaleY = 1, m_height = 0;
    float m_pixelsPerUnit = 1;
};

}  // namespace Engine::Sdl
