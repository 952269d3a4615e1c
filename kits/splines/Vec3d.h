#pragma once
#include <cmath>

#include "engine/math/Vector3.h"

namespace Splines {

// Double-precision point for the curve arithmetic. Positions arrive and leave as the engine's
// float vectors, but lengths, projections and percents are computed in double so that a percent
// is good to far better than a float position can show.
struct Vec3d {
    double x = 0, y = 0, z = 0;

    constexpr Vec3d() = default;
    constexpr Vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3d(const Engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}

    constexpr Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3d operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3d operator-() const { return {-x, -y, -z}; }

    constexpr double SqrMagnitude() const { return x * x + y * y + z * z; }
    double Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Engine::Vector3 ToFloat() const { return {float(x), float(y), float(z)}; }

    static constexpr double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3d Cross(const Vec3d& a, const Vec3d& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3d Lerp(const Vec3d& a, const Vec3d& b, double t) { return a + (b - a) * t; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

}  // namespace Splines
