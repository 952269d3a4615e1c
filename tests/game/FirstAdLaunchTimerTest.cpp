// The first-ad cool-down: whole seconds of game time, started once per instance.
#include "engine/core/GameObject.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/game/AppConstants.h"
#include "tests/support/EngineTest.h"

namespace {

class FirstAdLaunchTimerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AppConstants::ResetToDefaults();
        // The frame that follows lets the component come to life before a test looks at the static
        // instance.
        timer = Engine::GameObject::Create("FirstAdLaunchTimer")->AddComponent<FirstAdLaunchTimer>();
        Frame();
    }
    void TearDown() override {
        AppConstants::ResetToDefaults();
        EngineTest::TearDown();
    }
    // Counts captured log lines by their exact text, which shows how often the countdown really
    // began.
    int Started() const {
        int n = 0;
        for (const auto& e : Engine::Debug::Captured()) n += e.message == "First Ad Timer Started";
        return n;
    }
    FirstAdLaunchTimer* timer = nullptr;
};

TEST_F(FirstAdLaunchTimerTest, NothingHappensUntilStarted) {
    EXPECT_EQ(FirstAdLaunchTimer::instance.Get(), timer);
    rt().RunFor(120.0);
    EXPECT_FALSE(timer->IsFirstAdLaunchReady());
    EXPECT_FALSE(timer->isCooldownActive);
}

TEST_F(FirstAdLaunchTimerTest, TwentySecondsOfUnpausedGameTimeWhateverThePause) {
    timer->StartTimer();
    EXPECT_EQ(Started(), 1);
    EXPECT_FLOAT_EQ(timer->AdsTimer, 20.0f);
    Frame(300);  // 5 s
    rt().SetTimeScale(0.0f);
    Frame(3600);  // a minute paused
    // 300 frames took 5 of the 20 seconds; the 3600 at time scale zero took none.
    EXPECT_FLOAT_EQ(timer->AdsTimer, 15.0f);
    rt().SetTimeScale(1.0f);
    timer->StartTimer();  // a second call does not start it over
    EXPECT_EQ(Started(), 1);
    // 300 + 899 = 1199 frames, one short of 1200, so the last whole second is still showing.
    Frame(899);  // 19.98 s of game time since the start
    EXPECT_FALSE(timer->IsFirstAdLaunchReady());
    EXPECT_FLOAT_EQ(timer->AdsTimer, 1.0f);
    Frame();  // 20 s
    EXPECT_TRUE(timer->IsFirstAdLaunchReady());
    EXPECT_TRUE(timer->StartShowingAd);
}

TEST_F(FirstAdLaunchTimerTest, EdgeValues) {
    struct Case {
        bool skipFirstLevel;
        int64_t seconds;
        bool readyAtOnce;
        // Skipping the first level's ad makes the timer ready with no countdown and no log line,
        // while zero or negative seconds do start one that ends at once.
        int logLines;
    } cases[] = {{true, 20, true, 0}, {false, 0, true, 1}, {false, -3, true, 1}, {false, 1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Each case gets a fresh world and timer by hand. The settings are assigned after SetUp
        // because it puts the defaults back.
        TearDown();
        SetUp();
        AppConstants::skipAdOnFirstLevel = c.skipFirstLevel;
        AppConstants::FirstAdLaunchTimer = c.seconds;
        timer->StartTimer();
        EXPECT_EQ(timer->IsFirstAdLaunchReady(), c.readyAtOnce);
        EXPECT_EQ(Started(), c.logLines);
        EXPECT_EQ(timer->isCooldownActive, !c.skipFirstLevel);
        // One second of frames, just enough for the case of 1.
        Frame(60);
        EXPECT_TRUE(timer->IsFirstAdLaunchReady());
    }
}

// The static instance moves to the newest component, and the half second already counted by the
// old one is not carried over.
TEST_F(FirstAdLaunchTimerTest, ANewInstanceStartsOver) {
    timer->StartTimer();
    Frame(30);
    auto* next = Engine::GameObject::Create("FirstAdLaunchTimer")->AddComponent<FirstAdLaunchTimer>();
    Frame();
    EXPECT_EQ(FirstAdLaunchTimer::instance.Get(), next);
    EXPECT_FALSE(next->isCooldownActive);
    EXPECT_FALSE(next->IsFirstAdLaunchReady());
}

}  // namespace
