/*
 * Lets ValueTweener treat a number, a vector and a colour alike through static functions that hold
 * no state. When play starts, the tweener takes Sub(end, start) as the change, or the given offset
 * if the tween is relative. Between the exact ends it then sets Add(start, Scale(change, share)).
 * Nothing here clamps, so a share above 1 carries the value past its end.
 */
#pragma once
#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Tween {

// The arithmetic a tween needs of the values it animates: start + change * share, and the
// change between two values. Specialised for every type the library animates.
template <class T>
struct TweenValue {
    // ValueTweener asserts on this flag, so a type without a specialisation stops the build with a
    // clear message.
    static constexpr bool supported = false;
};

template <>
struct TweenValue<float> {
    static constexpr bool supported = true;
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Scale(float a, float s) { return a * s; }
};

template <>
struct TweenValue<Engine::Vector2> {
    static constexpr bool supported = true;
    static Engine::Vector2 Add(Engine::Vector2 a, Engine::Vector2 b) { return a + b; }
    static Engine::Vector2 Sub(Engine::Vector2 a, Engine::Vector2 b) { return a - b; }
    static Engine::Vector2 Scale(Engine::Vector2 a, float s) { return a * s; }
};

template <>
struct TweenValue<Engine::Vector3> {
    static constexpr bool supported = true;
    static Engine::Vector3 Add(const Engine::Vector3& a, const Engine::Vector3& b) { return a + b; }
    static Engine::Vector3 Sub(const Engine::Vector3& a, const Engine::Vector3& b) { return a - b; }
    static Engine::Vector3 Scale(const Engine::Vector3& a, float s) { return a * s; }
    // Each angle wrapped into [-180, 180): the short way round, for rotations.
    static Engine::Vector3 WrapAngles(const Engine::Vector3& d) { return {Wrap(d.x), Wrap(d.y), Wrap(d.z)}; }
    // The half turn is added before the remainder and taken off after it. For 270: fmod(450, 360)
    // is 90, giving -90. Exactly 180 gives -180.
    static float Wrap(float degrees) {
        float r = std::fmod(degrees + 180.0f, 360.0f);
        // fmod keeps the sign of its first argument: -190 leaves -10, which becomes 350 here and
        // returns 170.
        if (r < 0) r += 360.0f;
        return r - 180.0f;
    }
};

template <>
struct TweenValue<Engine::Color> {
    static constexpr bool supported = true;
    static Engine::Color Add(const Engine::Color& a, const Engine::Color& b) {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
    static Engine::Color Sub(const Engine::Color& a, const Engine::Color& b) {
        return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    }
    static Engine::Color Scale(const Engine::Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

}  // namespace Tween
