#pragma once
#include "kits/tween/Ease.h"

namespace Tween {

// The ease formulas. t is the share of the loop's duration played (clamped to 0..1).
//
//   Linear        t
//   In/Out/InOut Sine, Quad, Cubic   the usual power and sine curves
//   InBack        t^2 ((s + 1) t - s), s = amplitude (default 1.70158: ~10% undershoot)
//   OutBack       mirror of InBack: overshoots the end by ~10% before settling on it
//   InOutBack     InBack on the first half, OutBack on the second, with s * 1.525
//   Flash         t - sin(2 pi n t) / (2 pi n), n = amplitude rounded to a whole number >= 1
//                 (default 3): n spurts with a near-stop between them; monotone rising
//
// Every formula returns exactly 0 at t <= 0 and exactly 1 at t >= 1.
class Easing {
public:
    static float Evaluate(Ease ease, float t, float amplitude);
    // Evaluates with the ease's own default amplitude.
    static float Evaluate(Ease ease, float t) { return Evaluate(ease, t, DefaultAmplitude(ease)); }
    // The amplitude an ease uses when none is given: the Back overshoot 1.70158, the Flash
    // count 3; the other eases ignore it.
    static float DefaultAmplitude(Ease ease);
    // Name of the ease ("OutQuad"), for logs.
    static const char* Name(Ease ease);
};

}  // namespace Tween
