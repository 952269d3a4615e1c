// The HUD as a player meets it in the Gameplay scene: the level label, the success
// presentation, the failure indication, the rate countdown, the back key, the hint button.
#include "tests/game/HudFixture.h"

#include "engine/input/Input.h"
#include "kits/tween/Tween.h"
#include "src/presentation/PulseAnimator.h"
#include "src/presentation/RatePopUp.h"

namespace {

using Engine::GameObject;

// Both helpers look their object up at each call, because several tests tear the scene down and
// start it again, and a stored pointer would go stale.
class HudTest : public Testing::HudFixture {
protected:
    Engine::RectTransform* BarRect() const { return Engine::RectTransform::Of(ui->bottomUi.Get()); }
    AdsManager* Ads() const { return AdsManager::Instance.Get(); }
};

TEST_F(HudTest, ALevelStartShowsItsNumberRequestsTheBannerAndReportsTheStart) {
    // Beyond the three authored levels the number keeps growing.
    Engine::PlayerPrefs::SetInt("SavedLevelIndex", 12);
    StartHud(3);
    EXPECT_EQ(ui->levelNumTextGameplay->text, "LEVEL 12");
    EXPECT_TRUE(Ads()->BannerStatus);
    EXPECT_EQ(Reports(R"({"Level12":"Start"})"), 1);
    EXPECT_FALSE(Engine::Input::multiTouchEnabled()) << "the tracer follows one finger";
    gm->ProceedToNextLevel();
    // No frame runs after ProceedToNextLevel, so the label and the start report have to be done
    // inside the call.
    EXPECT_EQ(ui->levelNumTextGameplay->text, "LEVEL 13");
    EXPECT_EQ(Reports(R"({"Level13":"Start"})"), 1);
}

TEST_F(HudTest, TheWinTimelineFromTheCompleteEvent) {
    StartHud();
    gm->RestartLevel();  // a retry before the first win puts the bar at (0, 0): where it is authored
    Frame();
    EXPECT_EQ(BarRect()->anchoredPosition, Engine::Vector2(0, 0));

    // Everything below is timed from k, the frame of the complete event, at 60 frames a second.
    // RunTo only moves forward, so the checks must stay in ascending order; one placed late would
    // see a later state without any error.
    const int64_t k = Win();
    ASSERT_GE(k, 0);
    GameObject* badge = ui->LevelCompleteImage->gameObject();
    GameObject* next = ui->nextBtn.Get();
    EXPECT_TRUE(ui->isGameCompleted);
    EXPECT_EQ(Scale(badge), 0.0f);
    // Checking the frame before an end as well as the end itself pins the duration: after 17 of 18
    // frames the badge is close to 1.5 but not there.
    RunTo(k + 17);
    EXPECT_GT(Scale(badge), 1.0f);
    EXPECT_LT(Scale(badge), 1.5f);
    RunTo(k + 18);  // 0.3 s
    EXPECT_FLOAT_EQ(Scale(badge), 1.5f);
    // The bar slides from 0 to -200 in 30 frames and is switched off only on arrival, so one frame
    // earlier it is still active.
    RunTo(k + 29);
    EXPECT_TRUE(ui->bottomUi->activeSelf());
    EXPECT_GT(BarRect()->anchoredPosition.y, -200.0f);
    RunTo(k + 30);  // 0.5 s
    EXPECT_FLOAT_EQ(BarRect()->anchoredPosition.y, -200.0f);
    EXPECT_FALSE(ui->bottomUi->activeSelf());
    RunTo(k + 47);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(Ads()->MrecStatus);
    EXPECT_FLOAT_EQ(Scale(badge), 1.5f) << "the badge holds until 0.8 s";
    // Two animations start here: the badge shrinks for 18 frames, until k + 66, and the next
    // button grows for 30, until k + 78.
    RunTo(k + 48);  // 0.8 s
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(Scale(next), 0.0f);
    EXPECT_TRUE(Ads()->MrecStatus);
    EXPECT_TRUE(ui->levelCompleteScreen->gameObject()->activeSelf());
    RunTo(k + 65);
    EXPECT_GT(Scale(badge), 0.0f);
    RunTo(k + 66);  // 1.1 s
    EXPECT_EQ(Scale(badge), 0.0f);
    RunTo(k + 78);  // 1.3 s
    EXPECT_FLOAT_EQ(Scale(next), 1.0f);
    // Two seconds after the screen appeared the dimmer must have reached its final alpha; this
    // sets a latest time, not the exact one.
    RunTo(k + 48 + 120);
    EXPECT_FLOAT_EQ(ui->levelCompleteScreen->color.a, 0.65f);

    // The settings and tutorial buttons do nothing until the next level starts.
    ui->OpenSettingsPanel();
    ui->OpenInitialTutorialScreen();
    EXPECT_FALSE(ui->settingsPopUp->activeSelf());
    EXPECT_FALSE(ui->initialTutorialPopUp->activeSelf());

    // A tap through the real input path. The level start it causes has to undo what the win
    // changed: the flag, the bar's place and activity, the next button, the dimmer and the ad.
    Tap(next);
    EXPECT_EQ(GameManager::currentLevelIndex, 2);
    EXPECT_FALSE(ui->isGameCompleted);
    EXPECT_TRUE(ui->bottomUi->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(ui->levelCompleteScreen->gameObject()->activeSelf());
    EXPECT_FALSE(Ads()->MrecStatus);
    EXPECT_EQ(BarRect()->anchoredPosition, Engine::Vector2(0, 0));
    // If the group stayed off, the bar would be back in view but deaf to taps for the whole next
    // level.
    EXPECT_TRUE(ui->bottomUi->GetComponent<Engine::CanvasGroup>()->interactable);
}

TEST_F(HudTest, TheBarCannotBeUsedWhileItSlidesAwayAfterAWin) {
    // A retry tapped half-way through the slide would start the level under the success
    // presentation with the bar gone for the whole level.
    StartHud();
    const int64_t k = Win();
    // The tap has to fall inside the 30-frame slide. After k + 30 the bar is inactive, and the
    // test would pass without proving anything.
    RunTo(k + 10);
    Tap(ui->retryUiBtn->gameObject());
    EXPECT_EQ(Reports(R"({"Level1":"RetryLevel"})"), 0);
    // Well past k + 48, when the next button is due: the ignored tap has not disturbed the rest of
    // the presentation.
    RunTo(k + 60);
    EXPECT_TRUE(ui->isGameCompleted);
    EXPECT_TRUE(ui->nextBtn->activeSelf());
}

TEST_F(HudTest, TheFailureIndicationComesAtEveryFifthFailureOfTheRun) {
    for (bool vignette : {false, true}) {
        SCOPED_TRACE(vignette);
        StartHud();
        AppConstants::isRedVignettEffect = vignette;
        GameObject* sign = ui->FailedWarningImage.Get();
        Engine::Image* red = ui->redVignetteImage.Get();
        std::vector<int> shownAt;
        for (int failure = 1; failure <= 11; ++failure) {
            if (failure == 7) {
                gm->RestartLevel();  // the count carries over from level to level
                Frame();
            }
            finger.Tap({-2, 0});
            // Asked straight after the tap, before more frames run, so it records the failure that
            // started the sign and not one still fading.
            if (Tween::IsTweening(sign)) shownAt.push_back(failure);
            Frame(18);  // 0.3 s: the sign has grown
            if (failure % 5 == 0) {
                EXPECT_FLOAT_EQ(Scale(sign), 1.5f);
                EXPECT_FLOAT_EQ(red->color.a, vignette ? 0.55f : 0.0f);
            }
            // With the 18 frames above this also outlasts the 0.2 s in which a failed drawing
            // clears, so the next tap meets a level ready to trace.
            Frame(110);  // everything has faded back
            EXPECT_EQ(Scale(sign), 0.0f);
            EXPECT_EQ(red->color.a, 0.0f);
            EXPECT_FALSE(Tween::IsTweening(red)) << "with the vignette off it is never touched";
        }
        EXPECT_EQ(shownAt, (std::vector<int>{5, 10}));
        // The counter runs down from 5 and is refilled when the sign shows: failures 5 and 10
        // refill it, and the 11th leaves 4.
        EXPECT_EQ(AppConstants::levelFailedCrossAttempts, 4);
        TearDown();
        SetUp();
    }
}

TEST_F(HudTest, OpeningSettingsRemovesARunningFailureSignAtOnceButNotTheVignetteFade) {
    StartHud();
    AppConstants::isRedVignettEffect = true;
    // One failure left on the counter, so the next tap brings the sign.
    AppConstants::levelFailedCrossAttempts = 1;
    finger.Tap({-2, 0});
    // The fade in takes 18 frames. Stopping at 10 leaves room for the alpha to rise in the extra
    // frame below; from 18 on it could not.
    Frame(10);
    Engine::Image* red = ui->redVignetteImage.Get();
    const float alpha = red->color.a;
    EXPECT_GT(alpha, 0.0f);
    ui->OpenSettingsPanel();
    EXPECT_EQ(Scale(ui->FailedWarningImage.Get()), 0.0f);
    EXPECT_TRUE(ui->settingsPopUp->activeSelf());
    Frame();
    EXPECT_GT(red->color.a, alpha) << "the vignette keeps fading in";
    // Long enough for a sign that was only scaled to 0, with its animation still running, to grow
    // again.
    Frame(30);
    EXPECT_EQ(Scale(ui->FailedWarningImage.Get()), 0.0f) << "and the sign never comes back";
}

TEST_F(HudTest, TheRateCountdown) {
    struct Case {
        int64_t period;
        std::vector<int> opensAt;  // restart-or-next events that show the rate dialog
    } cases[] = {{5, {5, 10}}, {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        StartHud();
        // Countdown and period start equal, so the first dialog takes as many events as the later
        // ones: 5, then 10. A period of 0 opens it at each event.
        AppConstants::RatePopUpShownAfterLevel = c.period;
        AppConstants::currentLevelToShowRatePopUp = c.period;
        std::vector<int> opened;
        for (int event = 1; event <= 12; ++event) {
            // Odd events are retries and even ones next levels; both count, so of the two openings
            // with period 5 one falls on each kind.
            if (event % 2) gm->RestartLevel(); else gm->ProceedToNextLevel();
            Frame();
            if (ui->ratePopUp->activeSelf()) {
                opened.push_back(event);
                // An open dialog would still be active at the next event and be counted a second
                // time.
                ui->ratePopUp->GetComponent<DialogueBaseClass>()->ClosePanel();
                Frame(20);
                ASSERT_FALSE(ui->ratePopUp->activeSelf());
            }
        }
        EXPECT_EQ(opened, c.opensAt);
        TearDown();
        SetUp();
    }
}

TEST_F(HudTest, AfterARatingTheRateDialogNeverComesBackNorInALaterRun) {
    StartHud();
    AppConstants::RatePopUpShownAfterLevel = 1;
    gm->RestartLevel();
    Frame();
    ASSERT_TRUE(ui->ratePopUp->activeSelf());
    ui->ratePopUp->GetComponent<RatePopUp>()->RateBtn(2);
    Frame(30);
    // With a period of 1 each of these six restarts would be due to open the dialog, had no rating
    // been given.
    for (int i = 0; i < 6; ++i) gm->RestartLevel(), Frame();
    EXPECT_FALSE(ui->ratePopUp->activeSelf());

    AppConstants::ResetToDefaults();  // a later run: only the stored flag remains
    // The reset has wiped the period too; without setting it again the dialog could stay away
    // merely because its turn had not come.
    AppConstants::RatePopUpShownAfterLevel = 1;
    gm->RestartLevel();
    Frame();
    EXPECT_FALSE(ui->ratePopUp->activeSelf());
}

TEST_F(HudTest, TheBackKeyReportsGameLeftAndQuitsFromAnyState) {
    Engine::PlayerPrefs::SetInt("SavedLevelIndex", 3);
    StartHud();
    ui->OpenSettingsPanel();  // a dialog open: still no confirmation
    Frame(5);
    // Shows that the open dialog alone requests no quit, so the request found below comes from the
    // key.
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
    Engine::Input::QueueKeyDown(Engine::KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Engine::Debug::CapturedContains("Exit Game"));
    EXPECT_EQ(Reports(R"({"Level3":"GameLeft"})"), 1);
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    Engine::Input::QueueKeyUp(Engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(Reports(R"({"Level3":"GameLeft"})"), 1) << "once per press";
}

TEST_F(HudTest, TheHintButtonIsOffWhileAHintShowsAndBackASecondAfterItIsDismissed) {
    StartHud();
    Engine::Button* hint = ui->hintBtn.Get();
    Delegates::OnHintShown.Invoke();
    EXPECT_FALSE(hint->interactable);
    EXPECT_FALSE(ui->hintAdsIcon->activeSelf());
    finger.Press({-2, 0}).Step();  // touching the level dismisses the hint
    EXPECT_EQ(Count("hintHide"), 1);
    finger.Release().Step();
    // The hint was dismissed in the press's frame and the release took one more, so this ends 58
    // frames after it; two more make 60, one second.
    RunTo(rt().frameCount() + 57);
    EXPECT_FALSE(hint->interactable);
    Frame(2);
    EXPECT_TRUE(hint->interactable);
    EXPECT_TRUE(ui->hintAdsIcon->activeSelf());
}

TEST_F(HudTest, TheNextButtonAnimationStopsOnLevelsAfterTheRemoteLimit) {
    AppConstants::StopNextBtnAnimator = true;
    for (int level : {5, 6}) {
        SCOPED_TRACE(level);
        Engine::PlayerPrefs::SetInt("SavedLevelIndex", level);
        StartHud(6);
        PulseAnimator* animator = ui->nextBtnAnimator.Get();
        Win();
        // Past k + 78, when the button has finished growing in.
        Frame(90);
        EXPECT_EQ(animator->enabled(), level == 5);
        bool pulsed = false;
        // Sampled over a whole second, since a pulsing button can be at its initial size in a
        // single frame.
        for (int i = 0; i < 60; ++i, Frame()) pulsed |= !(ui->nextBtnTransform->sizeDelta == ui->nextBtnInititalSize);
        EXPECT_EQ(pulsed, level == 5);
        if (level == 6) {
            EXPECT_EQ(ui->nextBtnTransform->sizeDelta, ui->nextBtnInititalSize);
        }
        TearDown();
        SetUp();
        // Set again so that the next pass does not depend on what the teardown and setup leave in
        // it.
        AppConstants::StopNextBtnAnimator = true;
    }
}

TEST_F(HudTest, TheNightThemeRecoloursAndReskinsTheHud) {
    StartHud();
    const auto daySettings = ui->settingsUiBtn->sprite;
    gm->SetDayNightMode(true);
    EXPECT_EQ(ui->levelNumTextGameplay->color, gm->nightModeTheme.levelNumTextColor);
    EXPECT_EQ(ui->tutorialBgImage->color, gm->nightModeTheme.backgroundColor);
    EXPECT_EQ(ui->tutorialBaseShapeImage->color, gm->nightModeTheme.baseLineColor);
    EXPECT_EQ(ui->settingsUiBtn->sprite, gm->nightModeTheme.settingsSprite);
    // Were the day and night sprites the same, the check after switching back would pass without
    // any switch.
    EXPECT_NE(ui->settingsUiBtn->sprite, daySettings);
    EXPECT_EQ(ui->hintVideoIcon->sprite, gm->nightModeTheme.hintVideoIconSprite);
    EXPECT_EQ(ui->tickUiIndicator->sprite, gm->nightModeTheme.tickUiBtnSprite);
    gm->SetDayNightMode(false);
    EXPECT_EQ(ui->settingsUiBtn->sprite, daySettings);
}

}  // namespace
