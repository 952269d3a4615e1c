#pragma once
#include "engine/math/Vector3.h"

namespace Splines {

// A control point. The curve passes through every point's position. The normal is the "up" of
// the curve at that point, interpolated between points: it orients tube rings and is what the
// flat line faces. Levels are flat drawings seen along +z, so the default points at the camera.
struct SplinePoint {
    Engine::Vector3 position;
    Engine::Vector3 normal{0, 0, -1};

    SplinePoint() = default;
    explicit SplinePoint(const Engine::Vector3& position_, const Engine::Vector3& normal_ = {0, 0, -1})
        : position(position_), normal(normal_) {}
};

}  // namespace Splines
