#pragma once

namespace Splines {

// The shape between control points. Both pass through every point. Linear joins them with
// straight lines; CatmullRom is the centripetal Catmull-Rom curve (smooth, and free of the cusps
// and self-loops that the uniform variant makes where points are unevenly spaced).
enum class SplineType { Linear, CatmullRom };

// The space in which control points are read or written: the world, or the spline object's own
// transform (points are stored in the latter, so moving the object moves the curve).
enum class Space { World, Local };

// Travel and follow direction along a spline: towards percent 1 or towards percent 0.
enum class Direction { Forward, Backward };

// How a projection finds the closest point. Cached reads the samples that the last rebuild
// precomputed and refines on the curve; Calculate keeps nothing between calls and evaluates the
// spline afresh (coarse, for comparison and for splines that change every call).
enum class EvaluateMode { Cached, Calculate };

// When a follower moves or a mesh generator checks for work: in the frame's Update, in its
// LateUpdate, or in fixed steps of game time (see FixedStep).
enum class UpdateMethod { Update, FixedUpdate, LateUpdate };

inline constexpr int DirectionSign(Direction d) { return d == Direction::Forward ? 1 : -1; }

}  // namespace Splines
