// The typed tweens on interface and audio components, in the ways the game uses them: a
// loading bar filled with the flash ease, fades that leave a colour's hue alone, a dialog's
// canvas-group fade killed before its completion, a music fade-out cancelled by a fade-in,
// and which kill reaches which tween.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/tween/AudioTweens.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/UiTweens.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Tween::Ease;

namespace {

class TweenShortcutTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Frame();
    }
};

TEST_F(TweenShortcutTest, ALoadingBarWithTheFlashEaseIsFullExactlyWhenItsTimeIsUp) {
    auto* fill = GameObject::Create("fill")->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.1f;
    const int64_t created = rt().frameCount();
    int64_t loaded = -1;
    Tween::DOFillAmount(fill, 1.0f, 2.0f)->SetEase(Ease::Flash)->OnComplete([&] { loaded = rt().frameCount(); });
    float prev = 0.1f;
    for (int f = 1; f < 120; ++f) {
        Frame();
        ASSERT_LT(fill->fillAmount, 1.0f) << "frame " << f;
        ASSERT_GE(fill->fillAmount, prev) << "frame " << f;
        prev = fill->fillAmount;
    }
    EXPECT_EQ(loaded, -1);
    Frame();
    EXPECT_EQ(fill->fillAmount, 1.0f);
    EXPECT_EQ(loaded - created, 120);
}

TEST_F(TweenShortcutTest, FadesChangeOnlyAlphaAndColourTweensTheWhole) {
    auto* go = GameObject::Create("vignette");
    auto* image = go->AddComponent<Image>();
    image->color = Color{0.2f, 0.4f, 0.6f, 0.0f};
    Tween::DOFade(image, 0.55f, 0.3f);
    Frame(9);
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 0.55f);
    Frame(9);
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.55f}));

    Tween::DOColor(image, Color{1, 0, 0, 1}, 0.5f)->SetEase(Ease::Linear);
    Frame(15);
    EXPECT_NEAR(image->color.r, 0.6f, 1e-4f);
    EXPECT_NEAR(image->color.a, 0.775f, 1e-4f);
    Frame(15);
    EXPECT_EQ(image->color, Color::Red());
}

TEST_F(TweenShortcutTest, KillingAnImageLeavesTheScaleOfItsObjectRunning) {
    auto* button = GameObject::Create("button");
    auto* image = button->AddComponent<Image>();
    button->transform().localScale = Vector3{};
    image->color.a = 0;
    auto scale = Tween::DOScale(button, 1.0f, 0.5f)->SetEase(Ease::OutBack)->SetDelay(0.1f);
    auto alpha = Tween::DOFade(image, 1.0f, 0.5f)->SetEase(Ease::OutBack)->SetDelay(0.1f);
    Frame(10);
    // The panel goes away: the scale tweens (on the transform) are killed, the fades not.
    EXPECT_EQ(Tween::Kill(button->transform()), 1);
    EXPECT_TRUE(alpha->IsActive());
    Frame(30);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_FALSE(scale->IsComplete());
    EXPECT_LT(button->transform().localScale.x, 1.0f);
}

// Closing a dialog fades its group out and hides it when done; opening it again first kills
// the group's tweens, so the close's completion never runs and the dialog stays shown.
TEST_F(TweenShortcutTest, ADialogFadeKilledBeforeItEndsNeverRunsItsCompletion) {
    auto* panel = GameObject::Create("dialog");
    auto* group = panel->AddComponent<CanvasGroup>();
    Tween::Kill(group);
    Tween::DOFade(group, 0.0f, 0.3f)->OnComplete([&] { panel->SetActive(false); });
    Frame(10);
    const float closing = group->alpha;
    EXPECT_LT(closing, 1.0f);
    EXPECT_EQ(Tween::Kill(group), 1);
    Tween::DOFade(group, 1.0f, 0.3f);
    Frame(30);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(TweenShortcutTest, AMusicFadeOutKilledByAFadeInNeverDisablesTheSource) {
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->volume = 0.5f;
    // Music off: fade out over 1 s, then disable. Music on again half a second later.
    Tween::Kill(music);
    Tween::DOFade(music, 0.0f, 1.0f)->OnComplete([&] { music->SetEnabled(false); });
    Frame(30);
    EXPECT_GT(music->volume, 0.0f);
    Tween::Kill(music);
    music->SetEnabled(true);
    Tween::DOFade(music, 0.5f, 1.0f);
    Frame(120);
    EXPECT_TRUE(music->enabled());
    EXPECT_EQ(music->volume, 0.5f);
}

TEST_F(TweenShortcutTest, AnchoredPositionAndPivotMoveTheLayoutRectangle) {
    auto* bar = GameObject::Create("bottomBar");
    auto* rect = RectTransform::Of(bar);
    rect->anchoredPosition = Vector2{10, 50};
    Tween::DOAnchorPosY(rect, -200.0f, 0.5f)->SetEase(Ease::Linear);
    Tween::DOPivot(rect, Vector2{0, 1}, 0.5f);
    Frame(15);
    EXPECT_NEAR(rect->anchoredPosition.y, -75.0f, 1e-3f);
    EXPECT_EQ(rect->anchoredPosition.x, 10.0f);
    Frame(15);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{10, -200}));
    EXPECT_EQ(rect->pivot, (Vector2{0, 1}));
    Tween::DOAnchorPos(rect, Vector2{0, 0}, 0.2f);
    Frame(12);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 0}));
}

}  // namespace
