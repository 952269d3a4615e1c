// The dialogs as a player meets them: the first-launch tutorial, the settings switches, the
// rate dialog's stars, the hint dialog, the privacy link.
#include "tests/game/HudFixture.h"

#include <nlohmann/json.hpp>

#include "kits/tween/Tween.h"
#include "src/game/HintIndicationScript.h"
#include "src/presentation/RatePopUp.h"
#include "src/presentation/SettingsPanel.h"
#include "src/presentation/TutorialPopUp.h"

namespace {

using Engine::GameObject;
using Haptics::HapticController;
using Haptics::HapticType;

class DialogTest : public Testing::HudFixture {
protected:
    GameObject* SwitchOf(const Engine::Handle<GameObject>& knob) const { return knob->parent()->parent(); }
    SettingsPanel* Settings() const { return ui->settingsPopUp->GetComponent<SettingsPanel>(); }
};

TEST_F(DialogTest, TheFirstLaunchOpensTheTutorialWhichBlocksTheLevelUntilItHasClosed) {
    AppConstants::showGadsmeAd = true;
    StartHud(3, true);
    GameObject* tutorial = ui->initialTutorialPopUp.Get();
    FirstAdLaunchTimer* timer = FirstAdLaunchTimer::instance.Get();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(tutorial->activeSelf()) << "opens by itself";
    EXPECT_TRUE(AppConstants::IsDialogueOpened);
    EXPECT_FALSE(timer->isCooldownActive) << "no cool-down before the tutorial is done";
    EXPECT_FALSE(gm->GadsmeAdObject->activeSelf());
    EXPECT_EQ(HapticController::Count(HapticType::Selection), 1);

    // The demonstration hand runs along its drawing.
    auto* hand = tutorial->GetComponent<TutorialPopUp>()->hintIndicationScript.Get();
    ASSERT_NE(hand, nullptr);
    Frame(60);
    EXPECT_TRUE(hand->gameObject()->activeInHierarchy());
    EXPECT_TRUE(hand->isHintStarted);

    // The level ignores touches while the dialog is open.
    finger.Tap({-2, 0});
    Frame(2);
    EXPECT_EQ(Count("failed"), 0);

    Tap(tutorial->Find("GotIt"));
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("FTUE"), 1);
    EXPECT_TRUE(timer->isCooldownActive);
    EXPECT_TRUE(gm->GadsmeAdObject->activeSelf());
    EXPECT_EQ(HapticController::Count(HapticType::LightImpact), 1);
    Frame(17);
    EXPECT_TRUE(AppConstants::IsDialogueOpened) << "still closing";
    finger.Tap({-2, 0});
    EXPECT_EQ(Count("failed"), 0) << "touches stay blocked for the whole closing fade";
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_FALSE(AppConstants::IsDialogueOpened);
    finger.Tap({-2, 0});
    Frame();
    EXPECT_EQ(Count("failed"), 1) << "touches reach the level again";

    // Opened again from the HUD: a second close does not start the cool-down over, but shows
    // the in-game ad surface again.
    Frame(120);
    ui->OpenInitialTutorialScreen();
    EXPECT_FALSE(gm->GadsmeAdObject->activeSelf());
    Frame(30);
    const float left = timer->AdsTimer;
    EXPECT_LT(left, 20.0f);
    tutorial->GetComponent<TutorialPopUp>()->ClosePanel();
    EXPECT_TRUE(gm->GadsmeAdObject->activeSelf());
    EXPECT_FLOAT_EQ(timer->AdsTimer, left) << "the countdown was not restarted";
    int started = 0;
    for (const auto& e : Engine::Debug::Captured()) started += e.message == "First Ad Timer Started";
    EXPECT_EQ(started, 1);
}

TEST_F(DialogTest, AReturningPlayerGetsTheCoolDownAndTheAdSurfaceAtOnce) {
    AppConstants::showGadsmeAd = true;
    StartHud();
    EXPECT_FALSE(ui->initialTutorialPopUp->activeSelf());
    EXPECT_FALSE(AppConstants::IsDialogueOpened);
    EXPECT_TRUE(FirstAdLaunchTimer::instance->isCooldownActive);
    EXPECT_TRUE(gm->GadsmeAdObject->activeSelf());
}

TEST_F(DialogTest, TheSettingsSwitchesPassTheMutedStateAndTheSoundClickIsNotHeard) {
    StartHud();
    std::vector<std::pair<std::string, bool>> toggles;
    Delegates::OnSoundAudioToggle.Add([&](bool muted) { toggles.push_back({"sound", muted}); });
    Delegates::OnMusicAudioToggle.Add([&](bool muted) { toggles.push_back({"music", muted}); });
    Frame(60);  // the bar's buttons have popped in
    Tap(ui->settingsUiBtn->gameObject());
    Frame(20);
    SettingsPanel* panel = Settings();
    ASSERT_TRUE(ui->settingsPopUp->activeSelf());
    EXPECT_FLOAT_EQ(panel->duration, SoundManager::instance->gameSoundSFX.toggleBtnSound->length());
    int clicks = Plays("Click");

    Tap(SwitchOf(panel->musicToggleKnob));
    EXPECT_FALSE(AppConstants::isMusic);
    EXPECT_EQ(Plays("Click"), ++clicks) << "the music switch clicks";
    Tap(SwitchOf(panel->hapticToggleKnob));
    EXPECT_FALSE(AppConstants::isHaptic);
    EXPECT_EQ(Plays("Click"), ++clicks);
    Frame(10);
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(panel->hapticToggleKnob.Get())->anchoredPosition.x, SettingsPanel::kKnobOffX);
    EXPECT_FLOAT_EQ(panel->hapticOffImg->color.a, 1.0f);

    Tap(SwitchOf(panel->soundToggleKnob));
    EXPECT_FALSE(AppConstants::isSound);
    EXPECT_EQ(Plays("Click"), clicks) << "turning sound off plays no click";
    Frame(90);  // the effects source has faded out and is disabled
    EXPECT_FALSE(SoundManager::instance->SFX_UI_Source->enabled());
    Tap(SwitchOf(panel->soundToggleKnob));
    EXPECT_TRUE(AppConstants::isSound);
    EXPECT_EQ(Plays("Click"), clicks) << "the source comes back only after the click was asked for";
    EXPECT_TRUE(SoundManager::instance->SFX_UI_Source->enabled());
    Tap(SwitchOf(panel->musicToggleKnob));
    EXPECT_EQ(Plays("Click"), ++clicks) << "and the next click is heard";
    EXPECT_EQ(toggles, (std::vector<std::pair<std::string, bool>>{{"music", true}, {"sound", true}, {"sound", false}, {"music", false}}));

    // With vibration off, closing gives no haptic (and opening gave one while it was on).
    const int light = HapticController::Count(HapticType::LightImpact);
    panel->ClosePanel();
    EXPECT_EQ(HapticController::Count(HapticType::LightImpact), light);
    EXPECT_EQ(Plays("Click"), ++clicks) << "the close clicks";
    Frame(20);
    EXPECT_FALSE(ui->settingsPopUp->activeSelf());
}

TEST_F(DialogTest, RateStarsLightUpToTheTappedOneAndHighRatingsAskForAReview) {
    struct Case {
        int star;
        int closesAfterFrames;
        bool review;
    } cases[] = {{3, 18, false}, {4, 30, true}, {5, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        StartHud();
        Review::ReviewKit::SetAutoDismissSeconds(0.5f);
        ui->ratePopUp->SetActive(true);
        Frame(20);
        RatePopUp* rate = ui->ratePopUp->GetComponent<RatePopUp>();
        for (auto& lit : rate->rateBtns) EXPECT_EQ(lit->color.a, 0.0f) << "the stars start unlit";
        GameObject* star = rate->rateBtns[size_t(c.star - 1)]->gameObject()->parent();
        const int clicks = Plays("Click");
        Tap(star);  // the click lands in the second frame of the tap
        const int64_t tapped = rt().frameCount();
        EXPECT_TRUE(AppConstants::RatePanelCalled);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("IsRated"), 1);
        EXPECT_EQ(Plays("Click"), clicks + 1);
        EXPECT_EQ(Review::ReviewKit::PendingCount() > 0, c.review);
        RunTo(tapped + 30);
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(rate->rateBtns[size_t(i)]->color.a, i < c.star ? 1.0f : 0.0f) << i;
        // Closing starts after 0.3 s or 0.5 s and takes 0.3 s.
        RunTo(tapped + c.closesAfterFrames + 17);
        EXPECT_TRUE(ui->ratePopUp->activeSelf());
        RunTo(tapped + c.closesAfterFrames + 18);
        EXPECT_FALSE(ui->ratePopUp->activeSelf());
        Frame(120);  // the store's sheet closes by itself after half a second
        EXPECT_EQ(Reports(R"("Rate_Successful")"), c.review ? 1 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(DialogTest, TheHintDialogGrantsAHintWithoutAnAd) {
    StartHud();
    ui->ShowHintPopUp();
    Frame(20);
    Tap(ui->hintPopUp->Find("Card/ShowHint"));
    EXPECT_EQ(Reports(R"({"Level1":"Hint_Used"})"), 1);
    EXPECT_TRUE(gm->currentLevelInstance->Find("Hint")->activeSelf());
    EXPECT_EQ(AnalyticsManager::PlacementName, "none") << "no ad was asked for";
    EXPECT_FALSE(ui->hintBtn->interactable);
    Frame(20);
    EXPECT_FALSE(ui->hintPopUp->activeSelf());
}

TEST_F(DialogTest, ThePrivacyLinkOpensTheConfiguredAddressAndABadOneIsRefused) {
    StartHud();
    Settings()->PrivacyLink();
    EXPECT_EQ(Engine::Application::LastOpenedURL(), SceneSettings::Parse("{}").privacyPolicyUrl);

    const SceneSettings mine = SceneSettings::Parse(R"({"gameplay": {"hud": {"privacyPolicyUrl": "https://studio.example.org/privacy"}}})");
    EXPECT_EQ(mine.privacyPolicyUrl, "https://studio.example.org/privacy");
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "https://", "https://a b", "ftp://x"}) {
        SCOPED_TRACE(bad);
        Engine::Debug::ClearCaptured();
        nlohmann::json doc = {{"gameplay", {{"hud", {{"privacyPolicyUrl", bad}}}}}};
        EXPECT_EQ(SceneSettings::Parse(doc.dump()).privacyPolicyUrl, SceneSettings().privacyPolicyUrl);
        EXPECT_TRUE(Engine::Debug::CapturedContains("privacyPolicyUrl"));
    }
}

}  // namespace
