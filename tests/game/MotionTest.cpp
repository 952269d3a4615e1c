// Motion effects: the buttons' staggered entrance and the failure shake.
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/random/Random.h"
#include "engine/ui/Image.h"
#include "src/game/Delegates.h"
#include "src/presentation/ButtonAnimator.h"
#include "src/presentation/ShakeEffect.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class ButtonAnimatorTest : public Testing::EngineTest {
protected:
    // Five buttons; the second authored at 1.5 times its size, the third at half opacity.
    void SetUp() override {
        EngineTest::SetUp();
        rt().BeginBuild();
        panel = GameObject::Create("Panel");
        animator = panel->AddComponent<ButtonAnimator>();
        for (int i = 0; i < 5; ++i) {
            auto* button = GameObject::Create("Button" + std::to_string(i), panel);
            auto* image = button->AddComponent<Image>();
            if (i == 1) button->transform().localScale = {1.5f, 1.5f, 1};
            if (i == 2) image->color = {0.2f, 0.4f, 0.6f, 0.5f};
            images.push_back(image);
            animator->buttons.push_back(image);
        }
        rt().EndBuild();  // the panel is shown
    }
    Vector3 Authored(int i) const { return i == 1 ? Vector3{1.5f, 1.5f, 1} : Vector3::One(); }
    float AuthoredAlpha(int i) const { return i == 2 ? 0.5f : 1.0f; }
    float Scale(int i) const { return images[i]->transform().localScale.x; }
    void ExpectAllHidden() const {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(images[i]->transform().localScale, Vector3::Zero()) << i;
            EXPECT_EQ(images[i]->color.a, 0.0f) << i;
        }
    }
    void ExpectAllSettled() const {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(images[i]->transform().localScale, Authored(i)) << i;
            EXPECT_EQ(images[i]->color.a, AuthoredAlpha(i)) << i;
        }
    }

    GameObject* panel = nullptr;
    ButtonAnimator* animator = nullptr;
    std::vector<Image*> images;
};

TEST_F(ButtonAnimatorTest, ButtonsPopInOneAfterAnotherToTheirAuthoredSizeAndOpacity) {
    ExpectAllHidden();
    Frame(4);  // t = 0.05: the pause is over, the tweens are made; they move from the next frame
    ExpectAllHidden();
    // Button i starts 0.1 s after button i - 1: halfway between two starts only the earlier
    // one has grown.
    for (int i = 0; i < 4; ++i) {
        Frame(6);  // t = 0.15, 0.25, 0.35, 0.45
        EXPECT_GT(Scale(i), 0.0f) << i;
        EXPECT_GT(images[i]->color.a, 0.0f) << i;
        EXPECT_EQ(Scale(i + 1), 0.0f) << i + 1;
        EXPECT_EQ(images[i + 1]->color.a, 0.0f) << i + 1;
    }
    Frame(27);  // t = 0.9: the last button is still on its way
    EXPECT_NE(images[4]->transform().localScale, Authored(4));
    Frame(4);  // t = 0.966, past the 0.95 s settle time
    ExpectAllSettled();
    EXPECT_EQ(images[2]->color.r, 0.2f);  // only the alpha was animated
    EXPECT_EQ(images[2]->color.b, 0.6f);
}

TEST_F(ButtonAnimatorTest, ShowingThePanelAgainMidEntranceRestartsFromNothing) {
    Frame(19);  // t = 0.3: the first buttons are mid-tween
    ASSERT_GT(Scale(0), 0.0f);
    panel->SetActive(false);
    Frame(2);
    panel->SetActive(true);
    ExpectAllHidden();
    // Nothing left over from the interrupted entrance pulls a button back into view.
    Frame(3);
    ExpectAllHidden();
    Frame(60);
    ExpectAllSettled();  // the authored values, not the mid-tween ones of the first showing
}

TEST_F(ButtonAnimatorTest, HidingThePanelStopsTheGrowthWhereItIs) {
    Frame(19);
    panel->SetActive(false);
    const float frozen = Scale(0);
    Frame(60);
    EXPECT_EQ(Scale(0), frozen);
    EXPECT_EQ(Scale(4), 0.0f);  // its tween had not been made: the sequence stopped too
}

class ShakeEffectTest : public Testing::EngineTest {
protected:
    static constexpr Vector3 kRest{1, 2, 3};
    void SetUp() override {
        EngineTest::SetUp();
        Delegates::ClearAll();
        holder = GameObject::Create("Level");
        holder->transform().localPosition = kRest;
        shake = holder->AddComponent<ShakeEffect>();
    }
    void TearDown() override {
        Delegates::ClearAll();
        PlatformDefaults::Reset();
        EngineTest::TearDown();
    }
    Vector3 Position() const { return holder->transform().position(); }

    GameObject* holder = nullptr;
    ShakeEffect* shake = nullptr;
};

TEST_F(ShakeEffectTest, SubscribesBeforeItsFirstFrameAndUnsubscribesWhenDestroyed) {
    EXPECT_EQ(Delegates::OnLevelFailedEvent.Count(), 0u);
    Frame();
    EXPECT_EQ(Delegates::OnLevelFailedEvent.Count(), 1u);
    EXPECT_EQ(shake->originalPosition, kRest);
    EXPECT_EQ(Application::targetFrameRate(), 250);
    Object::Destroy(holder);
    Frame();
    EXPECT_EQ(Delegates::OnLevelFailedEvent.Count(), 0u);
}

TEST_F(ShakeEffectTest, AFailureShakesAlongOneAxisOnlyAndComesBackExactlyToRest) {
    Frame();
    bool sawX = false, sawY = false;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        Delegates::OnLevelFailedEvent.Invoke();
        EXPECT_EQ(Position(), kRest);  // the first shake frame has no offset
        bool movedX = false, movedY = false;
        float largest = 0;
        for (int f = 0; f < 30; ++f) {
            Frame();
            const Vector3 p = Position();
            movedX |= p.x != kRest.x;
            movedY |= p.y != kRest.y;
            EXPECT_EQ(p.z, kRest.z);
            largest = std::max({largest, std::fabs(p.x - kRest.x), std::fabs(p.y - kRest.y)});
        }
        EXPECT_NE(movedX, movedY);
        EXPECT_LE(largest, shake->magnitude + 1e-6f);
        EXPECT_GT(largest, shake->magnitude * 0.5f);
        EXPECT_EQ(Position(), kRest);  // 0.3 s shake + 0.05 s return are over
        sawX |= movedX;
        sawY |= movedY;
    }
    EXPECT_TRUE(sawX);
    EXPECT_TRUE(sawY);
}

TEST_F(ShakeEffectTest, ASecondFailureAbandonsTheFirstShakeAndStartsAgainFromRest) {
    Frame();
    Random::InitState(3);
    Delegates::OnLevelFailedEvent.Invoke();
    Frame(8);
    ASSERT_NE(Position(), kRest);
    Delegates::OnLevelFailedEvent.Invoke();  // 0.13 s later
    EXPECT_EQ(Position(), kRest);
    // The first shake would have ended by now; the second one is still going.
    bool moving = false;
    for (int f = 0; f < 14; ++f) {
        Frame();
        moving |= Position() != kRest;
    }
    EXPECT_TRUE(moving);
    Frame(10);
    EXPECT_EQ(Position(), kRest);
}

}  // namespace
