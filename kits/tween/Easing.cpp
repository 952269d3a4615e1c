/*
 * Turns the played share of a loop into the share of the change to apply. Evaluate settles both
 * ends first, so the formulas see only t strictly between 0 and 1. The amplitude matters to the
 * Back eases, as overshoot, and to Flash, as a count. No state is kept between calls.
 */
#include "kits/tween/Easing.h"

#include <cmath>

namespace Tween {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kFlashCount = 3.0f;

float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }
// Equals 1 - InBack(1 - t, s), with u running from -1 to 0.
float OutBack(float t, float s) {
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

}  // namespace

float Easing::DefaultAmplitude(Ease ease) {
    switch (ease) {
        case Ease::Flash: return kFlashCount;
        default: return kBackOvershoot;
    }
}

float Easing::Evaluate(Ease ease, float t, float amplitude) {
    // The ends are exact for every ease, so a finished tween sits exactly on its end value
    // whatever rounding the formula below would give.
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(kPi * t));
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InBack: return InBack(t, amplitude);
        case Ease::OutBack: return OutBack(t, amplitude);
        case Ease::InOutBack: {
            float s = amplitude * 1.525f;
            // Each half plays a full curve at double speed and half height. They meet at t = 0.5,
            // where both give 0.5, so there is no jump.
            return t < 0.5f ? 0.5f * InBack(2 * t, s) : 0.5f * OutBack(2 * t - 1, s) + 0.5f;
        }
        case Ease::Flash: {
            float n = std::round(amplitude);
            // An amplitude of 0.4 rounds to 0, which would make w zero and divide by it below. The
            // negated test also turns NaN into 1.
            if (!(n >= 1)) n = 1;
            double w = 2.0 * double(kPi) * double(n);
            // The slope is 1 - cos(w t), which is never negative and drops to zero at multiples of
            // 1/n: with n = 3, near-stops at 1/3 and 2/3. Double precision matters because for
            // small t two nearly equal numbers are subtracted.
            return float(double(t) - std::sin(w * double(t)) / w);
        }
    }
    // Reached only by a value that is no enumerator; it plays as linear.
    return t;
}

const char* Easing::Name(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::Flash: return "Flash";
    }
    return "?";
}

}  // namespace Tween
