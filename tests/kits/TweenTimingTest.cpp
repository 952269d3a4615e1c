// When tweens move, in exact headless frames of 1/60 s: delays, durations, the completion
// frame, loops, game versus unscaled time, rotation modes and the endless incremental spin
// of a loading circle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/Tween.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Tween::Ease;
using Tween::LoopType;
using Tween::RotateMode;

namespace {

class TweenTimingTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Frame();  // past frame 0, whose delta time is 0
    }
    int64_t frame() { return rt().frameCount(); }
};

TEST_F(TweenTimingTest, DelayAndDurationEndInTheFrameTheirSumSays) {
    struct Case {
        float delay, duration;
        int firstMoveAfter;  // frames after creation in which the value first differs
        int doneAfter;       // frames after creation in which it is final and OnComplete runs
    };
    // At 60 fps: delay d and duration D complete (d + D) * 60 frames after the creation frame;
    // the frame that ends the delay reads the start value and sets it (share 0).
    const Case cases[] = {
        {0.0f, 0.3f, 1, 18}, {0.1f, 0.3f, 7, 24}, {0.5f, 0.3f, 31, 48},
        {0.0f, 1.0f / 60, 1, 1}, {0.0f, 0.0f, 1, 1}, {0.2f, 0.0f, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " duration " << c.duration);
        auto* go = GameObject::Create("badge");
        go->transform().localScale = Vector3{0, 0, 0};
        const int64_t created = frame();
        int64_t firstMove = -1, done = -1;
        int completions = 0;
        Tween::DOScale(go, 1.5f, c.duration)
            ->SetDelay(c.delay)
            ->OnComplete([&] {
                done = frame();
                ++completions;
            });
        for (int i = 0; i < c.doneAfter + 30; ++i) {
            Frame();
            if (firstMove < 0 && go->transform().localScale.x != 0) firstMove = frame();
            if (frame() - created < c.doneAfter) {
                EXPECT_EQ(done, -1);
                EXPECT_LT(go->transform().localScale.x, 1.5f);
                EXPECT_TRUE(Tween::IsTweening(go));
            }
        }
        EXPECT_EQ(firstMove - created, c.firstMoveAfter);
        EXPECT_EQ(done - created, c.doneAfter);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(go->transform().localScale, (Vector3{1.5f, 1.5f, 1.5f}));  // exactly the end
        EXPECT_FALSE(Tween::IsTweening(go));
        Object::Destroy(go);
    }
}

TEST_F(TweenTimingTest, LinearProgressFollowsTheSummedFrameTime) {
    auto* go = GameObject::Create("bar");
    auto t = Tween::DOLocalMoveX(go, 60.0f, 1.0f)->SetEase(Ease::Linear);
    for (int n = 1; n < 60; ++n) {
        Frame();
        ASSERT_NEAR(go->transform().localPosition.x, float(n), 1e-3f) << "frame " << n;
    }
    Frame();
    EXPECT_EQ(go->transform().localPosition.x, 60.0f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsActive());
}

// A win's badge: grows over 0.3 s; its completion starts the shrink, 0.3 s after a delay of
// 0.5 s. The shrink is created inside the tween step, so it first advances a frame later,
// and the badge is gone exactly 1.1 s (66 frames) after the first tween was created.
TEST_F(TweenTimingTest, ATweenStartedByACompletionEndsOnTheCombinedTimeline) {
    auto* badge = GameObject::Create("badge");
    badge->transform().localScale = Vector3{};
    const int64_t created = frame();
    int64_t grown = -1, gone = -1;
    Tween::DOScale(badge, 1.5f, 0.3f)->OnComplete([&] {
        grown = frame();
        Tween::DOScale(badge, 0.0f, 0.3f)->SetDelay(0.5f)->OnComplete([&] { gone = frame(); });
    });
    Frame(70);
    EXPECT_EQ(grown - created, 18);
    EXPECT_EQ(gone - created, 66);
    EXPECT_EQ(badge->transform().localScale, Vector3{});
}

TEST_F(TweenTimingTest, StartValueIsReadWhenPlayBeginsAndRelativeEndsAddToIt) {
    auto* go = GameObject::Create("knob");
    go->transform().localPosition = Vector3{1, 0, 0};
    Tween::DOLocalMoveX(go, 10.0f, 0.5f)->SetDelay(0.5f)->SetEase(Ease::Linear);
    auto rel = Tween::DOLocalMoveY(go, 5.0f, 0.5f)->SetRelative()->SetDelay(0.5f)->SetEase(Ease::Linear);
    Frame(10);
    go->transform().localPosition = Vector3{4, 3, 0};  // moved during the delay
    Frame(20);                                         // delay over: start read here
    EXPECT_EQ(go->transform().localPosition, (Vector3{4, 3, 0}));
    Frame(15);
    EXPECT_NEAR(go->transform().localPosition.x, 7.0f, 1e-4f);
    EXPECT_NEAR(go->transform().localPosition.y, 5.5f, 1e-4f);
    Frame(15);
    EXPECT_EQ(go->transform().localPosition, (Vector3{10, 8, 0}));
    EXPECT_TRUE(rel->IsComplete());
}

TEST_F(TweenTimingTest, GameTimeTweensStandStillAtTimeScaleZeroUnscaledOnesRun) {
    auto* go = GameObject::Create("dim");
    float scaledValue = 0, unscaledValue = 0;
    int64_t unscaledDone = -1;
    const int64_t created = frame();
    Tween::To<float>(go, [&] { return scaledValue; }, [&](const float& v) { scaledValue = v; }, 1.0f, 0.3f);
    Tween::To<float>(go, [&] { return unscaledValue; }, [&](const float& v) { unscaledValue = v; }, 1.0f, 0.3f)
        ->SetUpdate(true)
        ->OnComplete([&] { unscaledDone = frame(); });
    rt().SetTimeScale(0);
    Frame(60);
    EXPECT_EQ(scaledValue, 0.0f);
    EXPECT_EQ(unscaledValue, 1.0f);
    EXPECT_EQ(unscaledDone - created, 18);
    // Back to normal time, the game-time tween runs its full 0.3 s from where it stood.
    rt().SetTimeScale(1);
    Frame(17);
    EXPECT_LT(scaledValue, 1.0f);
    Frame();
    EXPECT_EQ(scaledValue, 1.0f);

    // The background state also stops game time, but not unscaled tweens.
    float bg = 0, bgUnscaled = 0;
    Tween::To<float>(go, [&] { return bg; }, [&](const float& v) { bg = v; }, 1.0f, 0.3f);
    Tween::To<float>(go, [&] { return bgUnscaled; }, [&](const float& v) { bgUnscaled = v; }, 1.0f, 0.3f)
        ->SetUnscaledTime();
    rt().SetInBackground(true);
    Frame(18);
    EXPECT_EQ(bg, 0.0f);
    EXPECT_EQ(bgUnscaled, 1.0f);
}

TEST_F(TweenTimingTest, LoopsRestartYoyoAndIncrement) {
    struct Sample {
        int frame;
        float value;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<Sample> samples;
        int doneAfter;  // -1: never
    };
    // 0 -> 10 over 0.5 s (30 frames), linear. At a loop boundary the next loop has begun.
    const Case cases[] = {
        {"restart x2", 2, LoopType::Restart, {{15, 5}, {30, 0}, {45, 5}, {60, 10}, {90, 10}}, 60},
        {"yoyo x2", 2, LoopType::Yoyo, {{15, 5}, {30, 10}, {40, 20.0f / 3}, {60, 0}}, 60},
        {"yoyo x3", 3, LoopType::Yoyo, {{45, 5}, {60, 0}, {75, 5}, {90, 10}}, 90},
        {"incremental x3", 3, LoopType::Incremental, {{15, 5}, {30, 10}, {45, 15}, {75, 25}, {90, 30}, {120, 30}}, 90},
        {"endless restart", -1, LoopType::Restart, {{15, 5}, {600, 0}, {615, 5}}, -1},
        {"endless incremental", -1, LoopType::Incremental, {{600, 200}, {615, 205}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* life = GameObject::Create(c.name);
        float value = 0;
        const int64_t created = frame();
        int64_t done = -1;
        int completions = 0;
        auto t = Tween::To<float>(life, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 0.5f)
                     ->SetEase(Ease::Linear)
                     ->SetLoops(c.loops, c.type)
                     ->OnComplete([&] {
                         done = frame();
                         ++completions;
                     });
        int at = 0;
        for (const Sample& s : c.samples) {
            Frame(s.frame - at);
            at = s.frame;
            EXPECT_NEAR(value, s.value, 1e-3f) << "after " << s.frame << " frames";
        }
        if (c.doneAfter < 0) {
            EXPECT_TRUE(t->IsActive());
            EXPECT_EQ(done, -1);
        } else {
            EXPECT_EQ(done - created, c.doneAfter);
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(t->CompletedLoops(), c.loops);
        }
        Object::Destroy(life);
    }
}

TEST_F(TweenTimingTest, AFrameLongerThanSeveralLoopsCountsThemAll) {
    auto* go = GameObject::Create("spinner");
    float finite = 0, endless = 0;
    int completions = 0;
    Tween::To<float>(go, [&] { return finite; }, [&](const float& v) { finite = v; }, 1.0f, 0.1f)
        ->SetEase(Ease::Linear)
        ->SetLoops(3, LoopType::Incremental)
        ->OnComplete([&] { ++completions; });
    auto spin = Tween::To<float>(go, [&] { return endless; }, [&](const float& v) { endless = v; }, 1.0f, 0.1f)
                    ->SetEase(Ease::Linear)
                    ->SetLoops(-1, LoopType::Incremental);
    rt().Step(0.35);
    EXPECT_EQ(finite, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(endless, 3.5f, 1e-4f);
    EXPECT_EQ(spin->CompletedLoops(), 3);
}

TEST_F(TweenTimingTest, RotationModesTurnShortOrBeyond360) {
    struct Case {
        const char* name;
        float from, to;
        RotateMode mode;
        float halfway, end;
    };
    const Case cases[] = {
        {"fast across 0", 350, 10, RotateMode::Fast, 360, 10},
        {"fast the short way", 0, 270, RotateMode::Fast, -45, 270},
        {"beyond 360", 0, 720, RotateMode::FastBeyond360, 360, 720},
        {"beyond 360 backwards", 30, -330, RotateMode::FastBeyond360, -150, -330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create(c.name);
        go->transform().SetLocalEulerAngles({0, 0, c.from});
        Tween::DOLocalRotate(go, {0, 0, c.to}, 1.0f, c.mode)->SetEase(Ease::Linear);
        Frame(30);
        EXPECT_NEAR(go->transform().localEulerAngles().z, c.halfway, 1e-3f);
        Frame(30);
        EXPECT_EQ(go->transform().localEulerAngles().z, c.end);
        Object::Destroy(go);
    }
}

// The loading circle: target Euler (0, 0, -1), 2 s a loop, turns beyond 360 allowed, endless
// incremental loops, unscaled time. The target is absolute, so each loop turns by the
// difference between it and the angle at the start: one degree every two seconds for an
// unrotated circle, even while the game is paused.
TEST_F(TweenTimingTest, EndlessIncrementalSpinTurnsOneDegreeEveryTwoSecondsWhilePaused) {
    auto* circle = GameObject::Create("circle");
    rt().SetTimeScale(0);
    auto spin = Tween::DOLocalRotate(circle, {0, 0, -1}, 2.0f, RotateMode::FastBeyond360)
                    ->SetLoops(-1, LoopType::Incremental)
                    ->SetUpdate(true);
    float prev = 0;
    for (int f = 1; f <= 1200; ++f) {  // 20 s
        Frame();
        float z = circle->transform().localEulerAngles().z;
        ASSERT_LE(z, prev + 1e-5f) << "frame " << f;  // always the same way round
        prev = z;
        if (f % 120 == 0) {
            ASSERT_NEAR(z, -f / 120.0f, 1e-4f) << "after " << f / 60 << " s";
        }
    }
    EXPECT_EQ(circle->transform().localEulerAngles().x, 0.0f);
    EXPECT_EQ(circle->transform().localEulerAngles().y, 0.0f);
    EXPECT_EQ(spin->CompletedLoops(), 10);
    EXPECT_TRUE(Tween::IsTweening(circle->transform()));

    // A circle left at 10 degrees turns by -11 degrees a loop.
    auto* tilted = GameObject::Create("tilted");
    tilted->transform().SetLocalEulerAngles({0, 0, 10});
    Tween::DOLocalRotate(tilted, {0, 0, -1}, 2.0f, RotateMode::FastBeyond360)
        ->SetLoops(-1, LoopType::Incremental)
        ->SetUpdate(true);
    Frame(120);
    EXPECT_NEAR(tilted->transform().localEulerAngles().z, -1.0f, 1e-4f);
    Frame(120);
    EXPECT_NEAR(tilted->transform().localEulerAngles().z, -12.0f, 1e-4f);
}

TEST_F(TweenTimingTest, AResetWorldDropsItsTweensAndTheNextWorldTweensAgain) {
    float orphan = 0;
    int calls = 0;
    Tween::To<float>([&] { return orphan; }, [&](const float& v) { orphan = v; }, 1.0f, 1.0f)->OnComplete([&] {
        ++calls;
    });
    Frame(10);
    EXPECT_EQ(Tween::ActiveCount(), 1);
    const float before = orphan;

    Runtime::Reset();
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Frame(120);
    EXPECT_EQ(orphan, before);
    EXPECT_EQ(calls, 0);

    auto* go = GameObject::Create("fresh");
    Frame();
    Tween::DOScale(go, 2.0f, 0.3f);
    Frame(18);
    EXPECT_EQ(go->transform().localScale.x, 2.0f);
}

// The tween step of a frame allocates nothing once the tweens exist: playing, looping,
// leaving a delay, completing and calling back. Measured between two hooks that run just
// before and just after the tween step.
TEST_F(TweenTimingTest, TheTweenStepAllocatesNothingInSteadyState) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i) objects.push_back(GameObject::Create("o"));
    int updates = 0, completions = 0;
    for (GameObject* go : objects) {
        Tween::DOScale(go, 1.5f, 0.5f)->SetLoops(-1, LoopType::Yoyo)->OnUpdate([&] { ++updates; });
        Tween::DOLocalRotate(go, {0, 0, -1}, 2.0f, RotateMode::FastBeyond360)
            ->SetLoops(-1, LoopType::Incremental)
            ->SetUpdate(true);
        Tween::DOLocalMoveX(go, 5.0f, 0.2f)->SetDelay(0.3f)->OnComplete([&] { ++completions; });
    }
    uint64_t before = 0, during = 0;
    rt().AddPhaseHook(FramePhase::Tweens, [&] { before = Testing::AllocCounter::Count(); }, -100);
    rt().AddPhaseHook(FramePhase::Tweens, [&] { during += Testing::AllocCounter::Count() - before; }, 100);
    Frame(60);
    EXPECT_EQ(during, 0u);
    EXPECT_EQ(completions, 50);
    EXPECT_EQ(updates, 50 * 60);
}

}  // namespace
