// The ads test scene as a tester meets it: every button pressed by a finger reaches its
// operation of the ads manager, the reward counter counts each granted reward once, reload
// starts the scene afresh, the back button returns to the game.
#include "tests/game/GameFlowFixture.h"

#include "app/scenes/AdsTestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/TestAds.h"

namespace {

class AdsTestSceneTest : public Testing::GameFlowFixture {
protected:
    // Both scenes are registered before the load because the back button needs the game scene to
    // go to. The ASSERT macros return from this helper and not from the test, so after a failed
    // load the test body still runs with ads left null.
    void StartScene() {
        WriteLevels(2);
        SceneSettings settings = SceneSettings::Parse("{}");
        settings.levelsOrder = {1, 2};
        GameplayScene::Register(settings);
        AdsTestScene::Register(settings);
        ASSERT_TRUE(rt().LoadSceneNow(AdsTestScene::kName));
        Frame();
        ads = AdsManager::Instance.Get();
        ASSERT_NE(ads, nullptr);
    }
    // Looked up anew at each call because a reload replaces the object; a pointer kept from before
    // it would belong to the old scene. Returns null when no TestAds object exists.
    TestAds* Test() const {
        Engine::GameObject* go = Engine::GameObject::FindByName("TestAds");
        return go ? go->GetComponent<TestAds>() : nullptr;
    }
    // A click needs the finger down in one frame and up in a later one, so a press takes two
    // frames. The centre is read before the first of them, and the release goes to that same point
    // even if the press moved the button.
    void Press(const char* button) {
        Engine::GameObject* go = Engine::GameObject::FindByName(button);
        ASSERT_NE(go, nullptr) << button;
        const Engine::Vector2 c = Engine::RectTransform::Of(go)->GetScreenRect().Center();
        Engine::Input::QueueFingerDown(0, c);
        Frame();
        Engine::Input::QueueFingerUp(0, c);
        Frame();
    }
    std::string Counter() const { return Test()->RewardCounter->text; }
    AdsManager* ads = nullptr;
};

TEST_F(AdsTestSceneTest, EveryButtonReachesItsOperationOfTheAdsManager) {
    StartScene();
    EXPECT_EQ(rt().activeScene().buildIndex, 2);
    EXPECT_TRUE(ads->BannerStatus) << "the banner is shown before the first frame";
    EXPECT_EQ(Counter(), "Reward Count : 0");

    Press("BannerHideBtn");
    EXPECT_FALSE(ads->BannerStatus);
    Press("BannerShowBtn");
    EXPECT_TRUE(ads->BannerStatus);
    Press("BannerDestroyBtn");
    EXPECT_FALSE(ads->BannerStatus);
    Press("MrecShowBtn");
    EXPECT_TRUE(ads->MrecStatus);
    Press("MrecHideBtn");
    EXPECT_FALSE(ads->MrecStatus);
    // Shown again so that the destroy button has something to turn off: after the hide the status
    // is already false, and the check below would pass without the press doing anything.
    Press("MrecShowBtn");
    Press("MrecDestroyBtn");
    EXPECT_FALSE(ads->MrecStatus);

    // The placement name is the trace by which the two presses are told apart: the interstitial
    // leaves "TestAds", the rewarded ad "TestAds_Count".
    Press("ShowInterstitialBtn");
    EXPECT_EQ(AnalyticsManager::PlacementName, "TestAds");
    Press("ShowRewardedBtn");
    EXPECT_EQ(AnalyticsManager::PlacementName, "TestAds_Count");

    const float appOpenBefore = ads->AppOpenTimer;
    Press("PrivacyBtn");
    EXPECT_GT(ads->AppOpenTimer, appOpenBefore) << "a privacy-policy visit starts the app-open pause";
}

TEST_F(AdsTestSceneTest, EachGrantedRewardCountsOnceAndAReloadStartsTheCounterAfresh) {
    StartScene();
    // One press and two grants a round: after the second round the count must be 2, where counting
    // both grants would give 4.
    for (int n = 1; n <= 3; ++n) {
        Press("ShowRewardedBtn");
        ads->InvokeReward();  // the network grants it
        ads->InvokeReward();  // a second grant of the same request finds nothing pending
        EXPECT_EQ(Test()->rewardCount, n);
        EXPECT_EQ(Counter(), "Reward Count : " + std::to_string(n));
    }

    // Kept for comparing addresses and never dereferenced, since the reload may have destroyed the
    // object by then. The press that follows leaves a reward request pending across the reload.
    TestAds* before = Test();
    Press("ShowRewardedBtn");
    Press("ReloadBtn");
    Frame();
    ASSERT_NE(Test(), nullptr);
    EXPECT_NE(Test(), before) << "a new scene";
    EXPECT_EQ(Counter(), "Reward Count : 0");
    ads->InvokeReward();  // the old scene's request, granted after it has gone, reaches nothing
    EXPECT_EQ(Test()->rewardCount, 0);
    EXPECT_EQ(Counter(), "Reward Count : 0");
}

TEST_F(AdsTestSceneTest, ThreeFingersFireTheSwitchOncePerSceneLoad) {
    StartScene();
    // The downs are queued together before a single frame runs, so that frame sees the fingers at
    // once. Three of them land at x = 40, 100 and 160, on y = 700.
    auto fingers = [&](int count) {
        for (int f = 0; f < count; ++f) Engine::Input::QueueFingerDown(f, {40.0f + 60.0f * float(f), 700});
        Frame();
        for (int f = 0; f < count; ++f) Engine::Input::QueueFingerUp(f, {40.0f + 60.0f * float(f), 700});
        Frame();
    };
    fingers(2);
    EXPECT_FALSE(Test()->flag) << "two fingers are not enough";
    fingers(3);
    EXPECT_TRUE(Test()->flag);
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey("FirstLaunch")) << "the switch asked the ads manager";
    Press("ReloadBtn");
    Frame();
    EXPECT_FALSE(Test()->flag) << "a reload arms it again";
    fingers(3);
    EXPECT_TRUE(Test()->flag);
}

TEST_F(AdsTestSceneTest, TheBackButtonReturnsToTheGame) {
    StartScene();
    Press("BackToGameBtn");
    Frame();
    EXPECT_EQ(rt().activeScene().name, "Gameplay");
    EXPECT_EQ(AdsManager::Instance.Get(), ads) << "the ads manager survives the change";
}

}  // namespace
