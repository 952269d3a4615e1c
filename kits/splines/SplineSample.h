#pragma once
#include "engine/math/Vector3.h"

namespace Splines {

// One point of a spline as evaluation and projection return it, in world space.
// `percent` is the fraction of the spline's length from its start (0) to this point (see
// SplineComputer for the exact meaning); `forward` is the unit tangent towards percent 1 and
// `up` the unit normal, perpendicular to it.
struct SplineSample {
    Engine::Vector3 position;
    Engine::Vector3 forward{0, 1, 0};
    Engine::Vector3 up{0, 0, -1};
    double percent = 0.0;

    // The unit side vector (forward x up): the direction a flat line is widened in.
    Engine::Vector3 right() const { return Engine::Vector3::Cross(forward, up).Normalized(); }
};

}  // namespace Splines
