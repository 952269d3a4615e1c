// The events hub and the global runtime values.
#include <vector>

#include "engine/core/GameObject.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class HintHandler : public Component {
public:
    int shown = 0;
    void ShowHint() { ++shown; }
};

class DelegatesTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
    }
    void TearDown() override {
        Delegates::ClearAll();
        EngineTest::TearDown();
    }
};

TEST_F(DelegatesTest, RaisingEmptyEventsDoesNothing) {
    Delegates::OnGameStartEvent.Invoke();
    Delegates::OnGameRestartEvent.Invoke();
    Delegates::OnLevelCompleteEvent.Invoke();
    Delegates::OnLevelFailedEvent.Invoke();
    Delegates::OnHintShown.Invoke();
    Delegates::OnHintHide.Invoke();
    Delegates::OnRemoteValuesFetched.Invoke();
    Delegates::OnSoundAudioToggle.Invoke(true);
    Delegates::OnMusicAudioToggle.Invoke(false);
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(DelegatesTest, ARewardCallbackTakenBeforeAnyHandlerSubscribedGrantsNothing) {
    // The hint request hands over the list as it is at that moment; the reward comes later.
    Engine::Action<> rewardCallback = Delegates::OnHintShown;
    auto* handler = GameObject::Create("Hints")->AddComponent<HintHandler>();
    Delegates::OnHintShown.Subscribe(handler, &HintHandler::ShowHint);
    rewardCallback.Invoke();
    EXPECT_EQ(handler->shown, 0);

    // Taken while subscribed, it reaches the handler even after it unsubscribed.
    Engine::Action<> second = Delegates::OnHintShown;
    Delegates::OnHintShown.Unsubscribe(handler, &HintHandler::ShowHint);
    second.Invoke();
    EXPECT_EQ(handler->shown, 1);
    // ... but never a destroyed one.
    Object::Destroy(handler->gameObject());
    second.Invoke();
    EXPECT_EQ(handler->shown, 1);
}

TEST_F(DelegatesTest, ReplacingTheWholeListOfAProperty) {
    auto* handler = GameObject::Create("Hints")->AddComponent<HintHandler>();
    Delegates::OnHintHide.Subscribe(handler, &HintHandler::ShowHint);
    Delegates::OnHintHide = Engine::Action<>();
    Delegates::OnHintHide.Invoke();
    EXPECT_EQ(handler->shown, 0);
}

TEST_F(DelegatesTest, LaunchDefaults) {
    AppConstants::isSound = false;
    AppConstants::levelFailedCrossAttempts = 1;
    AppConstants::ResetToDefaults();
    EXPECT_TRUE(AppConstants::isHaptic);
    EXPECT_TRUE(AppConstants::isSound);
    EXPECT_TRUE(AppConstants::isMusic);
    EXPECT_FALSE(AppConstants::RatePanelCalled);
    EXPECT_FALSE(AppConstants::IsDialogueOpened);
    EXPECT_EQ(AppConstants::levelFailedCrossAttempts, 5);
    EXPECT_EQ(AppConstants::RatePopUpShownAfterLevel, 5);
    EXPECT_EQ(AppConstants::currentLevelToShowRatePopUp, 5);
    EXPECT_EQ(AppConstants::InGameAdTimer, 20);
    EXPECT_EQ(AppConstants::FirstAdLaunchTimer, 20);
    EXPECT_EQ(AppConstants::InGameAdTimerAfterMoreAdsFlag, 20);
    EXPECT_EQ(AppConstants::levelNumToShowMoreAds, 20);
    EXPECT_FALSE(AppConstants::ShowAdOnRetryLevel);
    EXPECT_FALSE(AppConstants::isRedVignettEffect);
    EXPECT_FALSE(AppConstants::showGadsmeAd);
    EXPECT_FALSE(AppConstants::StopNextBtnAnimator);
    EXPECT_EQ(AppConstants::StopNextBtnAnimatorAfterLevelNum, 5);
    EXPECT_FALSE(AppConstants::skipAdOnFirstLevel);
}

}  // namespace
