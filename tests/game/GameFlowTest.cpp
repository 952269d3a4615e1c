// Which level the player's number shows, the shuffled cycle, retry, next, skip and reset.
#include "tests/game/GameFlowFixture.h"

namespace {

class GameFlowTest : public Testing::GameFlowFixture {};

TEST_F(GameFlowTest, TheLevelOrderMapsLevelNumbersToAssets) {
    WriteLevels(9);
    // Level 1 takes the first entry, file 5, and level 2 the second, file 2.
    StartGameplay({5, 2, 9, 1, 3, 4, 6, 7, 8});
    EXPECT_EQ(GameManager::currentLevelIndex, 1);
    EXPECT_EQ(gm->maxPlayableLevel, 9);
    EXPECT_EQ(ShownAsset(), Asset(5));
    gm->ProceedToNextLevel();
    Frame();
    EXPECT_EQ(ShownAsset(), Asset(2));
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SavedLevelIndex"), 2);
    int instances = 0;
    // Counts by component, so a previous level left behind under another name would still be
    // found.
    rt().ForEachObject([&](Engine::GameObject* g) { instances += g->GetComponent<LevelInfo>() != nullptr; });
    EXPECT_EQ(instances, 1) << "exactly one level instance at a time";
}

TEST_F(GameFlowTest, BeyondTheAuthoredLevelsAShuffledCycleRepeatsInTheSameOrder) {
    WriteLevels(5);
    // Stored before the scene starts, since that is when the saved level is read.
    Engine::PlayerPrefs::SetInt("SavedLevelIndex", 6);
    StartGameplay({1, 2, 3, 4, 5});
    // A copy, so that the comparison at the end can notice a later reshuffle.
    const std::vector<int32_t> cycle = gm->shuffledLevelIndices;
    ASSERT_EQ(cycle.size(), 5u);
    // Sorting checks only that the cycle holds each level once; the test does not depend on a
    // particular shuffle.
    std::vector<int32_t> sorted = cycle;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    for (int level = 6; level <= 11; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(GameManager::currentLevelIndex, level);
        // Level 6 gives index 0 and level 10 index 4; level 11 gives 5 % 5 = 0 and so shows the
        // first asset again.
        EXPECT_EQ(ShownAsset(), Asset(cycle[size_t((level - 6) % 5)]));
        gm->ProceedToNextLevel();
        Frame();
    }
    EXPECT_EQ(gm->shuffledLevelIndices, cycle) << "never reshuffled";
}

TEST_F(GameFlowTest, ARetryBeyondTheAuthoredLevelsReplaysTheSameAssetWithoutUsingTheCycle) {
    WriteLevels(5);
    Engine::PlayerPrefs::SetInt("SavedLevelIndex", 7);
    StartGameplay({1, 2, 3, 4, 5});
    const auto cycle = gm->shuffledLevelIndices;
    // Starting at level 7 shows the first entry, not the second: the position in the cycle counts
    // the levels shown since the start and is not worked out from the level number.
    EXPECT_EQ(ShownAsset(), Asset(cycle[0]));
    gm->RestartLevel();
    Frame();
    EXPECT_EQ(ShownAsset(), Asset(cycle[0]));
    // The report carries the player's level number, 7, not the number of the shuffled file.
    EXPECT_EQ(Reports(R"({"Level7":"RetryLevel"})"), 1);
    gm->ProceedToNextLevel();
    Frame();
    // Had the retry moved the cycle on, this would be the third entry.
    EXPECT_EQ(ShownAsset(), Asset(cycle[1]));
}

TEST_F(GameFlowTest, InterstitialRequestsOfNextAndRetry) {
    WriteLevels(3);
    // Set before play because the order of the calls matters: the placement name keeps the last
    // request, so the calls that must not request come first, while it still reads "none".
    AppConstants::skipAdOnFirstLevel = true;
    StartGameplay({1, 2, 3});
    gm->RestartLevel();  // ShowAdOnRetryLevel is off by default: no request
    EXPECT_EQ(AnalyticsManager::PlacementName, "none");
    gm->ProceedToNextLevel();  // leaving level 1 with skipAdOnFirstLevel: no request
    EXPECT_EQ(AnalyticsManager::PlacementName, "none");
    gm->ProceedToNextLevel();  // leaving level 2 does
    EXPECT_EQ(AnalyticsManager::PlacementName, "LevelNextBtn");
    AppConstants::ShowAdOnRetryLevel = true;
    gm->RestartLevel();
    EXPECT_EQ(AnalyticsManager::PlacementName, "RetryLevel");
}

TEST_F(GameFlowTest, ResetGameProgressEndsOnLevelTwo) {
    WriteLevels(4);
    Engine::PlayerPrefs::SetInt("SavedLevelIndex", 3);
    StartGameplay({1, 2, 3, 4});
    // Starts from level 3 so that ending on 2 is a real change. The number and its stored copy are
    // checked at once, the level on screen only after a frame.
    gm->ResetGameProgress();
    EXPECT_EQ(GameManager::currentLevelIndex, 2);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SavedLevelIndex"), 2);
    Frame();
    EXPECT_EQ(ShownAsset(), Asset(2));
}

TEST_F(GameFlowTest, AMissingAssetIsLoggedAndStillStartsTheLevel) {
    WriteLevels(2);
    int starts = 0;
    // Added before the scene starts, because the event is raised while StartGameplay runs.
    Delegates::OnGameStartEvent.Add([&] { ++starts; });
    // Only files 1 and 2 exist, so level 1 asks for a file that is not there.
    StartGameplay({9, 1});
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "Level not found: Levels/Level 9"));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(gm->currentLevelInstance.Get(), nullptr);
}

TEST_F(GameFlowTest, AnOrderShorterThanTheAuthoredLevelsFallsBackToTheSameNumber) {
    WriteLevels(3);
    Engine::PlayerPrefs::SetInt("SavedLevelIndex", 3);
    // Level 3 would need a third entry in a list of one, so file 3 is shown instead.
    StartGameplay({2});
    EXPECT_EQ(ShownAsset(), Asset(3));
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Warning, "Level order has no entry for level 3"));
}

TEST_F(GameFlowTest, SkipAndHintWithoutARewardedAdShowTheToast) {
    WriteLevels(2);
    StartGameplay({1, 2});
    gm->SkipCurrentLevel();
    gm->ShowHint();
    // Without a reward the skip must not move the player on.
    EXPECT_EQ(GameManager::currentLevelIndex, 1);
    int toasts = 0;
    for (auto& line : Engine::Debug::Captured()) toasts += line.message.find("Sorry, No Video Available!") != std::string::npos;
    EXPECT_GE(toasts, 2);
}

TEST_F(GameFlowTest, ShufflesOfNoneAndOneElement) {
    // The two sizes at which there is nothing to swap. The shuffle is static, so no scene is
    // needed.
    std::vector<int32_t> none, one{4};
    GameManager::ShuffleArray(none);
    GameManager::ShuffleArray(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int32_t>{4});
}

TEST_F(GameFlowTest, TheLevelNumberSurvivesARestartOfTheApp) {
    WriteLevels(3);
    StartGameplay({1, 2, 3});
    gm->ProceedToNextLevel();
    Frame();
    // A new process: a new world over the same store.
    Engine::Runtime::Reset();
    // Handlers added by the old world would otherwise stay in the static lists and be called for
    // objects that no longer exist.
    Delegates::ClearAll();
    // Put back to 1 so that the 2 expected below can come only from the store.
    GameManager::currentLevelIndex = 1;
    StartGameplay({1, 2, 3});
    EXPECT_EQ(GameManager::currentLevelIndex, 2);
    EXPECT_EQ(ShownAsset(), Asset(2));
}

// --------------------------------------------------------------------------- hints

class HintTest : public Testing::GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        // Has to follow the base set-up, which opens the store this writes to.
        Engine::PlayerPrefs::SetInt("FTUE", 1);  // not a first launch: no tutorial over the level
    }
};

TEST_F(HintTest, TwoGrantsReportTwiceButShowOnce) {
    WriteLevels(1);
    StartGameplay({1});
    // The lookup finds the hint although it is inactive.
    Engine::GameObject* hint = gm->currentLevelInstance->Find("Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf()) << "hidden until granted";
    Delegates::OnHintShown.Invoke();
    Delegates::OnHintShown.Invoke();
    // Each grant is reported even while the hint is already showing, but a single hide is enough
    // to end it.
    EXPECT_EQ(Reports(R"({"Level1":"Hint_Used"})"), 2);
    EXPECT_TRUE(hint->activeSelf());
    Delegates::OnHintHide.Invoke();
    EXPECT_FALSE(hint->activeSelf());
    Delegates::OnHintHide.Invoke();  // nothing showing: nothing happens
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(HintTest, TheHintDrawsAfterItsPauseAndTouchingTheLevelHidesItAtOnce) {
    WriteLevels(1);
    StartGameplay({1});
    Engine::GameObject* hint = gm->currentLevelInstance->Find("Hint");
    auto* script = hint->GetComponent<HintIndicationScript>();
    Delegates::OnHintShown.Invoke();
    Frame(18);  // 0.3 s
    EXPECT_TRUE(script->isHintStarted);
    // 48 frames in all, or 0.8 s, by which time the drawing is well past its pause.
    Frame(30);
    auto* line = hint->GetComponent<Splines::SplineRenderer>();
    EXPECT_GT(line->clipTo(), 0.1) << "the line grows behind the marker";
    // The point lies on segment a-b, which runs from x = -3 to 0. The touch must also take the
    // line back to zero length, so that the next showing starts from nothing.
    finger.Press({-2, 0}).Step();
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(line->clipTo(), 0.0);
}

TEST_F(HintTest, ALevelWithoutAHintStillReportsTheGrant) {
    // False leaves the hint out of the level file, so no hint object is made.
    WriteLevels(1, false);
    StartGameplay({1});
    EXPECT_EQ(gm->currentLevelInstance->Find("Hint"), nullptr);
    Delegates::OnHintShown.Invoke();
    EXPECT_EQ(Reports(R"({"Level1":"Hint_Used"})"), 1);
}

}  // namespace
