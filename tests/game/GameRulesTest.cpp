// Rules of play that a player meets only in particular moments: tracing from a segment's far
// end, the colours of a stroke, a lift with nothing to lift, the outcome waits in game time,
// vibration off, the outcome records, the hint's pause and the hint button at a level start.
#include "tests/game/HudFixture.h"
#include "tests/game/LevelFixture.h"

#include "engine/platform/Application.h"
#include "kits/haptics/Haptics.h"
#include "kits/splines/Node.h"
#include "kits/splines/TubeGenerator.h"
#include "src/game/DayNightModeTheme.h"
#include "src/game/HintIndicationScript.h"
#include "src/presentation/DialogueBaseClass.h"
#include "src/presentation/SoundManager.h"

using Engine::Vector3;

namespace {

class TracingRulesTest : public Testing::LevelFixture {
protected:
    void TearDown() override {
        Engine::Application::SetInBackground(false);
        LevelFixture::TearDown();
    }
    Engine::Color ColorOf(int i) const { return Seg(i)->meshRenderer->material()->color; }
};

const char* kAngle = R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [0, 0]}, {"id": "c", "pos": [0, 3]}],
                         "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}]})";

// a - b - c - d: three segments in a row.
const char* kChain = R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [0, 0]}, {"id": "c", "pos": [0, 3]},
                                   {"id": "d", "pos": [3, 3]}],
                         "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "d"}]})";

TEST_F(TracingRulesTest, TracedFromItsEndASegmentHandsOverAtFortyPercent) {
    // Segment 0 runs from a (-3, 0) to b (3, 0) and is entered at b; segment 1 leaves a and
    // comes back over the finger's column. Going up at x puts segment 1 nearest while the
    // finger is at percent (x + 3) / 6 of segment 0: 0.35 hands over, 0.45 does not.
    struct Case {
        float x;
        bool switches;
    } cases[] = {{-0.9f, true}, {-0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Engine::Runtime::Reset();
        raises.clear();
        Load(std::string(R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [3, 0]}, {"id": "c", "pos": [)") +
             std::to_string(c.x) + R"(, 1.7]}], "segments": [{"from": "a", "to": "b"}, {"from": "a", "to": "c"}]})");
        finger = Engine::InputSimulator();
        finger.Press({2.9f, 0}).Step();
        ASSERT_TRUE(tracer->traceFromEnd);
        ASSERT_EQ(tracer->startingNode, Seg(0)->endNode.Get());
        finger.DragAlong(Line({2.9f, 0}, {c.x, 0}, 20), 6.0f);
        finger.DragAlong(Line({c.x, 0}, {c.x, 1.5f}, 15), 3.0f);
        if (c.switches) {
            EXPECT_EQ(tracer->currentPathDrawer, Seg(1));
            EXPECT_TRUE(Seg(0)->isPermanent) << "the segment left behind is completed at once";
            EXPECT_DOUBLE_EQ(Seg(0)->tubeGenerator->clipFrom(), 0.0) << "drawn whole, down to its start";
            EXPECT_EQ(tracer->startingNode, Seg(1)->startNode.Get()) << "continues from the shared node a";
            EXPECT_FALSE(tracer->traceFromEnd);
        } else {
            EXPECT_EQ(tracer->currentPathDrawer, Seg(0));
            EXPECT_FALSE(Seg(0)->isPermanent);
        }
        EXPECT_EQ(Count("failed"), 0);
    }
}

TEST_F(TracingRulesTest, PointerDownPaintsEverySegmentAndAFailurePaintsOnlyTheVisitedOnes) {
    Load(kChain);
    const DayNightModeTheme& theme = GameManager::CurrentTheme();
    ASSERT_NE(theme.lineTraceColor, theme.failureLineColor);
    const Engine::Color stale(1, 0, 1, 1);
    for (int i = 0; i < 3; ++i) Seg(i)->SetColor(stale);

    finger.Press({-2.9f, 0}).Step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ColorOf(i), theme.lineTraceColor) << "segment " << i;
    // Through segment 0 into segment 1, then lift half way up it.
    finger.DragAlong(Line({-2.9f, 0}, {0, 0}, 29), 6.0f);
    finger.DragAlong(Line({0, 0}, {0, 1.2f}, 12), 6.0f);
    ASSERT_EQ(tracer->visitedSplines.size(), 2u);
    finger.Release().Step();
    ASSERT_EQ(Count("failed"), 1);
    EXPECT_EQ(ColorOf(0), theme.failureLineColor);
    EXPECT_EQ(ColorOf(1), theme.failureLineColor);
    EXPECT_EQ(ColorOf(2), theme.lineTraceColor) << "never visited: keeps the trace colour";

    // The next press paints them all in the trace colour again.
    finger.Press({-2.9f, 0}).Step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ColorOf(i), theme.lineTraceColor) << "segment " << i;
}

TEST_F(TracingRulesTest, ALiftWithNoStrokeInProgressDoesNothing) {
    Load(kChain);
    // The press lands while a dialog is open and is ignored; the dialog closes; then the lift.
    AppConstants::IsDialogueOpened = true;
    finger.Press({-2, 0}).Step();
    AppConstants::IsDialogueOpened = false;
    finger.MoveTo({-1.5f, 0}).Step();
    finger.Release().Step(15);
    EXPECT_EQ(Count("failed"), 0);
    EXPECT_TRUE(tracer->canTrace);
    EXPECT_FALSE(tracer->isDrawing);
    EXPECT_TRUE(tracer->visitedSplines.empty());
    // A real stroke afterwards is judged as usual.
    finger.Tap({-2, 0});
    EXPECT_EQ(Count("failed"), 1);
}

// The 0.2 s waits of both outcomes run on game time: paused (time scale 0, or the app in the
// background) they stand still, and they end exactly 12 frames of running time later.
TEST_F(TracingRulesTest, TheOutcomeWaitsStandStillWhileGameTimeDoes) {
    enum class Pause { TimeScale, Background };
    for (Pause pause : {Pause::TimeScale, Pause::Background}) {
        SCOPED_TRACE(pause == Pause::TimeScale ? "time scale 0" : "background");
        auto stop = [&](bool stopped) {
            if (pause == Pause::TimeScale)
                rt().SetTimeScale(stopped ? 0.0f : 1.0f);
            else
                Engine::Application::SetInBackground(stopped);
        };

        // Success: the single segment becomes permanent, then 60 frames of pause.
        Engine::Runtime::Reset();
        raises.clear();
        finger = Engine::InputSimulator();
        Load(R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}], "segments": [{"from": "a", "to": "b"}]})");
        finger.Press({-2, 0}).Step();
        int64_t permanentFrame = -1;
        for (int i = 1; i <= 40 && permanentFrame < 0; ++i) {
            finger.MoveTo({-2.0f + 0.1f * float(i), 0}).Step();
            if (Seg(0)->isPermanent) permanentFrame = Engine::Time::frameCount();
        }
        ASSERT_GE(permanentFrame, 0);
        stop(true);
        Frame(60);
        EXPECT_EQ(Count("complete"), 0) << "no game time has passed";
        stop(false);
        Frame(11);
        EXPECT_EQ(Count("complete"), 0);
        Frame();
        EXPECT_EQ(FrameOf("complete"), permanentFrame + 60 + 12);

        // Failure: the drawing of a lifted stroke stays up through the pause.
        Engine::Runtime::Reset();
        raises.clear();
        finger = Engine::InputSimulator();
        Load(kChain);
        finger.Stroke(Line({-3, 0}, {-0.3f, 0}, 27), 6.0f, false);
        ASSERT_TRUE(Seg(0)->isPermanent);
        finger.Release().Step();
        ASSERT_EQ(Count("failed"), 1);
        const int64_t failFrame = FrameOf("failed");
        stop(true);
        Frame(60);
        EXPECT_TRUE(Seg(0)->isPermanent) << "the reset waits for game time";
        stop(false);
        while (Engine::Time::frameCount() < failFrame + 60 + 11) Frame();
        EXPECT_TRUE(Seg(0)->isPermanent);
        Frame();
        EXPECT_FALSE(Seg(0)->isPermanent);
        EXPECT_EQ(Seg(0)->tubeGenerator->clipTo(), 0.0);
    }
}

TEST_F(TracingRulesTest, TheOutcomeHapticsPlayOnlyWhileVibrationIsOn) {
    for (bool vibration : {true, false}) {
        SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
        Engine::Runtime::Reset();
        raises.clear();
        finger = Engine::InputSimulator();
        Load(kAngle);
        AppConstants::isHaptic = vibration;
        Haptics::HapticController::ClearPlayed();
        finger.Tap({-2, 0});
        ASSERT_EQ(Count("failed"), 1);
        EXPECT_EQ(Haptics::HapticController::Count(Haptics::HapticType::LightImpact), vibration ? 1 : 0);
        Frame(13);
        Haptics::HapticController::ClearPlayed();
        auto pts = Line({-3, 0}, {0, 0}, 30);
        auto up = Line({0, 0}, {0, 3}, 30);
        pts.insert(pts.end(), up.begin() + 1, up.end());
        finger.Stroke(pts, 6.0f, false);
        Frame(13);
        ASSERT_EQ(Count("complete"), 1);
        EXPECT_EQ(Haptics::HapticController::Count(Haptics::HapticType::LightImpact), vibration ? 1 : 0);
        AppConstants::isHaptic = true;
    }
}

// ---------------------------------------------------------------- in the Gameplay scene

class GameplayRulesTest : public Testing::HudFixture {};

TEST_F(GameplayRulesTest, TheOutcomeRecordsReachTheAnalyticsReceiver) {
    StartHud();
    Fail();
    EXPECT_EQ(Reports(R"({"Level1":"WrongAttempt"})"), 1);
    EXPECT_EQ(Reports(R"({"Level1":"Complete"})"), 0);
    Win();
    Frame(2);
    EXPECT_EQ(Reports(R"({"Level1":"Complete"})"), 1);
    EXPECT_EQ(Reports(R"({"Level1":"WrongAttempt"})"), 1);
}

TEST_F(GameplayRulesTest, ADialogsOpeningHapticPlaysOnlyWhileVibrationIsOn) {
    for (bool vibration : {true, false}) {
        SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
        if (!ui) StartHud();
        AppConstants::isHaptic = vibration;
        Haptics::HapticController::ClearPlayed();
        ui->OpenSettingsPanel();
        Frame();
        EXPECT_TRUE(AppConstants::IsDialogueOpened);
        EXPECT_EQ(Haptics::HapticController::Count(Haptics::HapticType::Selection), vibration ? 1 : 0);
        ui->settingsPopUp->GetComponent<DialogueBaseClass>()->ClosePanel();
        for (int i = 0; i < 120 && AppConstants::IsDialogueOpened; ++i) Frame();
        ASSERT_FALSE(AppConstants::IsDialogueOpened);
        EXPECT_EQ(Haptics::HapticController::Count(Haptics::HapticType::LightImpact), vibration ? 1 : 0)
            << "and its closing haptic";
    }
    AppConstants::isHaptic = true;
}

TEST_F(GameplayRulesTest, TheHintStartsThreeTenthsOfASecondAfterItIsGrantedNotBefore) {
    StartHud();
    Engine::GameObject* hint = gm->currentLevelInstance->Find("Hint");
    ASSERT_NE(hint, nullptr);
    auto* script = hint->GetComponent<HintIndicationScript>();
    Frame(5);
    Delegates::OnHintShown.Invoke();
    Frame(17);
    EXPECT_FALSE(script->isHintStarted) << "0.283 s after the grant";
    Frame();
    EXPECT_TRUE(script->isHintStarted) << "0.3 s after the grant";
}

TEST_F(GameplayRulesTest, ALevelStartMakesTheHintButtonUsableAtOnce) {
    StartHud();
    Delegates::OnHintShown.Invoke();
    ASSERT_FALSE(ui->hintBtn->interactable);
    // The next level starts while the hint button is still off; nothing dismisses the hint
    // first, so only the level start can bring the button back within the second.
    gm->ProceedToNextLevel();
    Frame();
    ASSERT_EQ(GameManager::currentLevelIndex, 2);
    EXPECT_TRUE(ui->hintBtn->interactable);
    EXPECT_TRUE(ui->hintAdsIcon->activeSelf());
}

TEST_F(GameplayRulesTest, TheOutcomeSoundsPlayOnlyWhileSoundIsOn) {
    StartHud();
    SoundManager* sound = SoundManager::instance.Get();
    ASSERT_NE(sound, nullptr);
    const std::string win = sound->gameSoundSFX.winSound->name, fail = sound->gameSoundSFX.failSound->name;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        AppConstants::isSound = on;
        const int wins = Plays(win), fails = Plays(fail);
        Fail();
        EXPECT_EQ(Plays(fail), fails + (on ? 1 : 0));
        if (on) {
            Win();
            Frame(2);
            EXPECT_EQ(Plays(win), wins + 1);
            gm->ProceedToNextLevel();
            Frame(30);
        }
    }
    AppConstants::isSound = true;
}

// Whoever answers the failure event (the HUD, the shake) runs while the failure is in
// progress, and the tracer is ready for a new stroke right after it.
TEST_F(TracingRulesTest, FailureSubscribersRunWhileTheFailureIsInProgress) {
    Load(kAngle);
    int calls = 0;
    bool failedDuring = false, canTraceDuring = true;
    Delegates::OnLevelFailedEvent.Add([&] {
        ++calls;
        failedDuring = tracer->isGameFailed;
        canTraceDuring = tracer->canTrace;
    });
    finger.Tap({-2, 0});
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(failedDuring);
    EXPECT_FALSE(canTraceDuring);
    EXPECT_FALSE(tracer->isGameFailed);
    EXPECT_TRUE(tracer->canTrace);
}

}  // namespace
