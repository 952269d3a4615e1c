/*
 * Converts world positions to renderer pixels. Setup must run first: for an orthographic camera it
 * samples the camera at four points and stores the result as a linear map, which Project and
 * Compose then reuse. For a perspective camera, Project goes back to the stored camera pointer for
 * every point, so the camera must stay alive.
 */
#include "engine/sdl/WorldProjection.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"

namespace Engine::Sdl {

WorldMap WorldMap::Of(const Transform& t) {
    WorldMap m;
    m.o = t.TransformPoint({0, 0, 0});
    // Subtracting the origin leaves rotation and scale only. An unrotated object at x = 5 with
    // scale 2 sends (1, 0, 0) to x = 7, so this axis is (2, 0, 0).
    m.x = t.TransformPoint({1, 0, 0}) - m.o;
    m.y = t.TransformPoint({0, 1, 0}) - m.o;
    m.z = t.TransformPoint({0, 0, 1}) - m.o;
    return m;
}

void WorldProjection::Setup(const Camera& camera, float scaleX, float scaleY, float screenHeight) {
    m_camera = &camera;
    m_affine = camera.orthographic;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_height = screenHeight;
    if (m_affine) {
        auto px = [&](const Vector3& w) {
            Vector3 s = camera.WorldToScreenPoint(w);
            return Vector2{s.x * m_scaleX, (m_height - s.y) * m_scaleY};
        };
        // The camera's own frame spans the view; mapping points along it keeps precision for
        // cameras far from the origin.
        Vector3 c = camera.transform().position();
        Vector2 o = px(c);
        Vector2 ex = px(c + Vector3{1, 0, 0}) - o;
        Vector2 ey = px(c + Vector3{0, 1, 0}) - o;
        Vector2 ez = px(c + Vector3{0, 0, 1}) - o;
        // Shift the origin of the map to world (0, 0, 0).
        m_world.o = o - ex * c.x - ey * c.y - ez * c.z;
        m_world.x = ex;
        m_world.y = ey;
        m_world.z = ez;
        m_pixelsPerUnit = std::sqrt(ey.x * ey.x + ey.y * ey.y);
        // Written as a negated test so that NaN also ends up as 0.
        if (!(m_pixelsPerUnit > 0) || !std::isfinite(m_pixelsPerUnit)) m_pixelsPerUnit = 0;
    } else {
        // Perspective size depends on depth, so one unit along the camera's up is measured 10
        // units ahead. Project needs the scales and height set above.
        Vector3 focus = camera.transform().position() + camera.transform().forward() * 10.0f;
        Vector2 a = Project(focus);
        Vector2 b = Project(focus + camera.transform().up());
        m_pixelsPerUnit = Vector2::Distance(a, b);
        if (!std::isfinite(m_pixelsPerUnit)) m_pixelsPerUnit = 0;
    }
}

Vector2 WorldProjection::Project(const Vector3& world) const {
    if (m_affine) return m_world.Apply(world);
    Vector3 s = m_camera->WorldToScreenPoint(world);
    return {s.x * m_scaleX, (m_height - s.y) * m_scaleY};
}

PixelMap WorldProjection::Compose(const WorldMap& local) const {
    PixelMap m;
    m.o = m_world.Apply(local.o);
    // Directions leave out m_world.o; adding it would count the offset again for each axis.
    auto dir = [&](const Vector3& d) {
        return Vector2{m_world.x.x * d.x + m_world.y.x * d.y + m_world.z.x * d.z,
                       m_world.x.y * d.x + m_world.y.y * d.y + m_world.z.y * d.z};
    };
    m.x = dir(local.x);
    m.y = dir(local.y);
    m.z = dir(local.z);
    return m;
}

}  // namespace Engine::Sdl
