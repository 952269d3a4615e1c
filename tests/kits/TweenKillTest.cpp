// Stopping tweens: killing by target without completing (no callback runs), completing on
// request, which tweens a kill reaches, destroyed targets, held handles and refused calls.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/Tween.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Tween::Ease;
using Tween::LoopType;

namespace {

// A component with a value to animate, standing in for an image or an audio source.
class Gauge : public Component {
public:
    float level = 0;
    int writes = 0;
};

Tween::TweenPtr TweenGauge(Gauge* g, float end, float duration) {
    return Tween::To<float>(
        g, [g] { return g->level; },
        [g](const float& v) {
            g->level = v;
            ++g->writes;
        },
        end, duration);
}

class TweenKillTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Frame();
    }
};

TEST_F(TweenKillTest, KillStopsWhereItIsAndRunsNoCallback) {
    auto* go = GameObject::Create("warning");
    int completions = 0, updates = 0;
    Tween::DOScale(go, 1.5f, 0.3f)->OnComplete([&] { ++completions; })->OnUpdate([&] { ++updates; });
    Frame(9);
    const Vector3 halfway = go->transform().localScale;
    EXPECT_EQ(updates, 9);
    EXPECT_EQ(Tween::Kill(go), 1);
    EXPECT_FALSE(Tween::IsTweening(go));
    Frame(60);
    EXPECT_EQ(go->transform().localScale, halfway);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, 9);
    EXPECT_EQ(Tween::Kill(go), 0);  // nothing left to kill

    // A tween still in its delay is killed as well and never touches its value.
    go->transform().localScale = Vector3{};
    Tween::DOScale(go, 1.0f, 0.3f)->SetDelay(0.5f)->OnComplete([&] { ++completions; });
    Frame(5);
    EXPECT_TRUE(Tween::IsTweening(go->transform()));
    EXPECT_EQ(Tween::Kill(go->transform()), 1);
    Frame(60);
    EXPECT_EQ(go->transform().localScale, Vector3{});
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenKillTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
    auto* go = GameObject::Create("panel");
    int completions = 0;
    auto t = Tween::DOLocalMoveY(go, -200.0f, 0.5f)->OnComplete([&] { ++completions; });
    Frame(3);
    t->Kill(true);
    EXPECT_EQ(go->transform().localPosition.y, -200.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t->IsComplete());
    t->Kill(true);  // already done: nothing more
    Frame(60);
    EXPECT_EQ(completions, 1);

    // Still in its delay: the start is read at once, then the end of the last loop is set.
    go->transform().localPosition = Vector3{};
    auto looped = Tween::DOLocalMoveX(go, 10.0f, 0.5f)->SetDelay(1)->SetLoops(3, LoopType::Incremental);
    Frame();
    EXPECT_EQ(Tween::Kill(go, true), 1);
    EXPECT_EQ(go->transform().localPosition.x, 30.0f);

    // Endless loops complete at the end of the loop they are in.
    go->transform().localPosition = Vector3{};
    auto endless = Tween::DOLocalMoveX(go, 10.0f, 0.5f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Incremental);
    Frame(45);  // one and a half loops
    endless->Kill(true);
    EXPECT_EQ(go->transform().localPosition.x, 20.0f);
}

TEST_F(TweenKillTest, KillReachesExactlyItsTargetKillTweensTheWholeObject) {
    auto* button = GameObject::Create("button");
    auto* gauge = button->AddComponent<Gauge>();
    auto* other = GameObject::Create("other");
    auto scale = Tween::DOScale(button, 2.0f, 1.0f);
    auto alpha = TweenGauge(gauge, 1.0f, 1.0f);
    auto elsewhere = Tween::DOScale(other, 2.0f, 1.0f);
    Frame();

    // Killing the transform's tweens leaves the component's running, and the reverse.
    EXPECT_EQ(Tween::Kill(button->transform()), 1);
    EXPECT_FALSE(scale->IsActive());
    EXPECT_TRUE(alpha->IsActive());
    EXPECT_TRUE(Tween::IsTweening(gauge));
    EXPECT_FALSE(Tween::IsTweening(button));

    auto scale2 = Tween::DOScale(button, 2.0f, 1.0f);
    EXPECT_EQ(Tween::Kill(gauge), 1);
    EXPECT_TRUE(scale2->IsActive());

    // The whole object: its own tweens and those of its components; nobody else's.
    auto alpha2 = TweenGauge(gauge, 1.0f, 1.0f);
    EXPECT_EQ(Tween::KillTweens(button), 2);
    EXPECT_FALSE(scale2->IsActive());
    EXPECT_FALSE(alpha2->IsActive());
    EXPECT_TRUE(elsewhere->IsActive());

    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Killing every rotation of a circle: several spins started one after another all stop.
TEST_F(TweenKillTest, KillStopsEveryTweenOfTheTarget) {
    auto* circle = GameObject::Create("circle");
    for (int i = 0; i < 3; ++i) {
        Tween::DOLocalRotate(circle, {0, 0, -1}, 2.0f, Tween::RotateMode::FastBeyond360)
            ->SetLoops(-1, LoopType::Incremental)
            ->SetUpdate(true);
        Frame(10);
    }
    EXPECT_EQ(Tween::Kill(circle->transform()), 3);
    const float z = circle->transform().localEulerAngles().z;
    Frame(120);
    EXPECT_EQ(circle->transform().localEulerAngles().z, z);
}

TEST_F(TweenKillTest, KillingFromInsideACallbackIsSafe) {
    auto* go = GameObject::Create("music");
    auto* gauge = go->AddComponent<Gauge>();
    int fadeInDone = 0;
    // A fade whose completion kills the target's other tweens and starts a new one.
    TweenGauge(gauge, 1.0f, 1.0f)->OnComplete([&] { ++fadeInDone; });
    TweenGauge(gauge, 0.0f, 0.1f)->OnComplete([&] {
        Tween::Kill(gauge);
        TweenGauge(gauge, 0.5f, 0.1f);
    });
    // A tween that kills itself from its own update.
    auto self = Tween::DOScale(go, 3.0f, 1.0f);
    self->OnUpdate([&] { self->Kill(); });
    Frame(6);
    EXPECT_EQ(fadeInDone, 0);
    EXPECT_FALSE(self->IsActive());
    Frame(6);
    EXPECT_EQ(gauge->level, 0.5f);
    EXPECT_EQ(fadeInDone, 0);
}

TEST_F(TweenKillTest, ADestroyedTargetStopsItsTweensQuietly) {
    auto* go = GameObject::Create("veil");
    auto* gauge = go->AddComponent<Gauge>();
    int completions = 0;
    TweenGauge(gauge, 1.0f, 0.5f)->OnComplete([&] { ++completions; });
    auto delayed = TweenGauge(gauge, 1.0f, 0.5f)->SetDelay(1.0f)->OnComplete([&] { ++completions; });
    auto spin = Tween::DOScale(go, 2.0f, 0.5f)->OnComplete([&] { ++completions; });
    Frame(10);

    Object::Destroy(go);  // the component and the object go together, at the end of the frame
    EXPECT_FALSE(Tween::IsTweening(gauge));
    Frame(120);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(delayed->IsActive());
    EXPECT_FALSE(spin->IsActive());
    EXPECT_EQ(spin->Target(), nullptr);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    spin->Kill(true);  // completing a dead tween does nothing
    EXPECT_EQ(completions, 0);

    // A component destroyed on its own, mid-tween, frees the float it owned: no more writes.
    auto* holder = GameObject::Create("holder");
    auto* owned = holder->AddComponent<Gauge>();
    Tween::To(owned, owned->level, 1.0f, 1.0f)->OnComplete([&] { ++completions; });
    Frame(5);
    Object::Destroy(owned);
    Frame(120);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(holder->GetComponent<Gauge>() == nullptr);
}

TEST_F(TweenKillTest, AHeldTweenOutlivesItsRunAndRefusedCallsGiveAnInertTween) {
    auto* go = GameObject::Create("btn");
    Tween::TweenPtr held = Tween::DOScale(go, 1.0f, 0.1f);
    Frame(6);
    EXPECT_TRUE(held->IsComplete());
    // Every call on a finished tween is a no-op and returns it for chaining.
    EXPECT_EQ(held->SetEase(Ease::Linear)->SetDelay(1)->OnComplete([] { FAIL(); }), held);
    held->Kill(true);
    Frame(60);

    int completions = 0;
    auto refused = Tween::DOScale(static_cast<GameObject*>(nullptr), 1.0f, 0.1f)
                       ->SetEase(Ease::OutBack)
                       ->OnComplete([&] { ++completions; });
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "DOScale without a target"));
    EXPECT_EQ(refused->state(), Tween::Tweener::State::Inert);
    float loose = 0;
    auto noLife = Tween::To(nullptr, loose, 1.0f, 0.1f);
    EXPECT_EQ(noLife->state(), Tween::Tweener::State::Inert);
    Frame(30);
    refused->Kill(true);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(loose, 0.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
