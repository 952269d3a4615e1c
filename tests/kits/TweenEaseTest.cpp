// Ease curves: exact end points for every ease, the shape of each at a few known points,
// and the flash ease's promise (rises in spurts, stays within 0..1, full only at the end).
#include <gtest/gtest.h>

#include <cmath>

#include "kits/tween/Easing.h"

using Tween::Ease;
using Tween::Easing;

TEST(TweenEaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < Tween::kEaseCount; ++i) {
        Ease e = Ease(i);
        for (float amplitude : {Easing::DefaultAmplitude(e), 0.0f, 1.0f, 2.5f, 7.0f}) {
            SCOPED_TRACE(std::string(Easing::Name(e)) + " amplitude " + std::to_string(amplitude));
            EXPECT_EQ(Easing::Evaluate(e, 0.0f, amplitude), 0.0f);
            EXPECT_EQ(Easing::Evaluate(e, 1.0f, amplitude), 1.0f);
            // Outside the loop the curve is held at its ends, never extrapolated.
            EXPECT_EQ(Easing::Evaluate(e, -0.5f, amplitude), 0.0f);
            EXPECT_EQ(Easing::Evaluate(e, 1.5f, amplitude), 1.0f);
            EXPECT_EQ(Easing::Evaluate(e, std::nanf(""), amplitude), 0.0f);
        }
    }
}

TEST(TweenEaseTest, CurvesHaveTheirShapeAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f, 0.5f},
        // Back with s = 1.70158: the classic ~10% overshoot, largest at t = 0.6 or so.
        {Ease::OutBack, 0.6f, 1.09935f},   {Ease::InBack, 0.4f, -0.09935f},  {Ease::InOutBack, 0.5f, 0.5f},
        // Flash (3 spurts): the near-stops sit on the diagonal at thirds.
        {Ease::Flash, 1.0f / 3, 1.0f / 3}, {Ease::Flash, 2.0f / 3, 2.0f / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 2e-4f);
    }
}

TEST(TweenEaseTest, OutBackOvershootsBeforeSettling) {
    float peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::fmax(peak, Easing::Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);
    // A larger amplitude overshoots further.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.6f, 3.0f), Easing::Evaluate(Ease::OutBack, 0.6f));
}

TEST(TweenEaseTest, FlashRisesInSpurtsAndIsFullOnlyAtTheEnd) {
    for (float flashes : {1.0f, 3.0f, 5.0f}) {
        SCOPED_TRACE(flashes);
        float prev = 0;
        int stalls = 0;
        const int steps = 3000;
        float prevStep = 1;
        for (int i = 1; i < steps; ++i) {
            const float t = float(i) / steps;
            const float v = Easing::Evaluate(Ease::Flash, t, flashes);
            EXPECT_GE(v, prev - 1e-6f);  // never goes back
            // A loading bar is full only when its time is up (the last hundredth rounds to 1
            // in single precision).
            if (t < 0.99f) {
                EXPECT_LT(v, 1.0f);
            }
            // A near-stop: the step shrinks to (almost) nothing and then grows again.
            const float step = v - prev;
            if (t > 0.02f && t < 0.98f && step < 1e-6f && prevStep >= 1e-6f) ++stalls;
            prevStep = step;
            prev = v;
        }
        // The pauses between spurts (the curve also starts and ends at rest).
        EXPECT_EQ(stalls, int(flashes) - 1);
    }
}
