// The ads test scene against both simulated networks: each granted reward adds exactly one to
// the counter whichever network served the ad; the three-finger switch turns the automatic
// app-open ad off once per scene load; and the monetization overlay's figures are those the
// journals show. The networks answer on their own threads: also run under ThreadSanitizer.
#include "tests/ads/AdsFixture.h"

#include "app/scenes/AdsTestScene.h"
#include "app/scenes/GameplayScene.h"
#include "engine/input/Input.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/MonetizationOverlay.h"
#include "src/ads/TestAds.h"

namespace {

class TestAdsThreadTest : public Testing::AdsFixture {
protected:
    static std::filesystem::path Screenshots() {
        std::filesystem::path d = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(d);
        return d;
    }
    void TearDown() override {
        MonetizationOverlay::SetOpen(false);
        AdsFixture::TearDown();
    }
    // The scene over a running manager whose networks are up.
    void StartScene(bool mediation = true) {
        Build();
        StartNetworks(mediation);
        manager->Initialized = true;  // the start-up sequence has its own tests
        const SceneSettings scene = SceneSettings::Parse("{}");
        AdsTestScene::Register(scene);
        GameplayScene::Register(scene);
        ASSERT_TRUE(rt().LoadSceneNow(AdsTestScene::kName));
        Frame();
        Seconds(1.0);
    }
    TestAds* Test() const { return Engine::GameObject::FindByName("TestAds")->GetComponent<TestAds>(); }
    void Press(const char* button) {
        Engine::GameObject* go = Engine::GameObject::FindByName(button);
        ASSERT_NE(go, nullptr) << button;
        const Engine::Vector2 c = Engine::RectTransform::Of(go)->GetScreenRect().Center();
        Engine::Input::QueueFingerDown(0, c);
        Frame();
        Engine::Input::QueueFingerUp(0, c);
        Frame();
    }
    void Fingers(int count) {
        for (int f = 0; f < count; ++f) Engine::Input::QueueFingerDown(f, {60.0f + 70.0f * float(f), 300});
        Frame();
        for (int f = 0; f < count; ++f) Engine::Input::QueueFingerUp(f, {60.0f + 70.0f * float(f), 300});
        Frame();
    }
    // Shows a rewarded ad from the test scene and closes it once its reward is granted.
    void WatchRewarded() {
        Press("ShowRewardedBtn");
        ASSERT_TRUE(CloseFullScreenAd());
        Seconds(1.0);
    }
};

TEST_F(TestAdsThreadTest, EachGrantedRewardAddsExactlyOneWhicheverNetworkServedIt) {
    StartScene();
    Seconds(6.0);  // the mediation network loads its first rewarded ad 5 s after its start
    WatchRewarded();
    EXPECT_EQ(Count("ads_mediation.jsonl", "reward"), 1) << "the mediation network is asked first";
    EXPECT_EQ(Test()->rewardCount, 1);
    EXPECT_EQ(Test()->RewardCounter->text, "Reward Count : 1");
    WatchRewarded();
    EXPECT_EQ(Test()->RewardCounter->text, "Reward Count : 2");
}

TEST_F(TestAdsThreadTest, WithoutTheMediationNetworkThePrimaryServesAndTheCounterStillAddsOne) {
    StartScene(false);
    WatchRewarded();
    EXPECT_EQ(Count("ads_primary.jsonl", "reward"), 1);
    EXPECT_EQ(Count("ads_mediation.jsonl", "reward"), 0);
    EXPECT_EQ(Test()->rewardCount, 1);
    EXPECT_EQ(Test()->RewardCounter->text, "Reward Count : 1");
}

TEST_F(TestAdsThreadTest, ThreeFingersSwitchTheAutomaticAppOpenAdOffOncePerSceneLoad) {
    Engine::PlayerPrefs::SetInt("FirstLaunch", 1);  // not the first launch: the switch takes effect
    StartScene();
    Primary().ShowAppOpenOnLoad = true;
    Fingers(3);
    EXPECT_FALSE(Primary().ShowAppOpenOnLoad) << "the primary network serves app-open ads by default";

    // Lifted and touched again: nothing more until the scene is loaded again.
    Primary().ShowAppOpenOnLoad = true;
    Fingers(3);
    EXPECT_TRUE(Primary().ShowAppOpenOnLoad);
    Press("ReloadBtn");
    Frame();
    Fingers(3);
    EXPECT_FALSE(Primary().ShowAppOpenOnLoad);
}

TEST_F(TestAdsThreadTest, TheOverlaysFiguresAreThoseOfTheJournals) {
    StartScene();
    MonetizationOverlay::SetOpen(true);
    Press("MrecShowBtn");
    Seconds(1.0);
    WatchRewarded();
    Press("BannerHideBtn");
    Seconds(0.5);
    MonetizationOverlay* overlay = MonetizationOverlay::Instance.Get();
    ASSERT_NE(overlay, nullptr);
    overlay->Refresh();
    const MonetizationOverlayModel& m = overlay->model();

    EXPECT_TRUE(m.primary.initialized);
    EXPECT_TRUE(m.mediation.initialized);
    EXPECT_EQ(m.primary.formats[3].shows, Count("ads_primary.jsonl", "show", "Rewarded"));
    EXPECT_EQ(m.primary.formats[3].shows + m.mediation.formats[3].shows, 1);
    EXPECT_EQ(m.mediation.formats[3].shows, Count("ads_mediation.jsonl", "show", "Rewarded"));
    EXPECT_EQ(m.mediation.formats[3].rewards, Count("ads_mediation.jsonl", "reward", "Rewarded"));
    EXPECT_EQ(m.primary.formats[1].impressions, Count("ads_primary.jsonl", "impression", "MREC"));
    EXPECT_EQ(m.primary.formats[2].loads, Count("ads_primary.jsonl", "load", "Interstitial"));
    // The last banner line of the mediation journal decides what the overlay says about it.
    std::string lastBanner;
    for (const auto& l : Journal("ads_mediation.jsonl"))
        if (l.value("format", "") == "Banner" && l.value("event", "").rfind("banner_", 0) == 0) lastBanner = l["event"];
    EXPECT_EQ(lastBanner, "banner_hide");
    EXPECT_FALSE(m.mediation.formats[0].visible);
    EXPECT_TRUE(m.primary.formats[1].visible || m.primary.formats[1].impressions > 0) << "the MREC went up";
    EXPECT_EQ(m.mediation.bannerLoaded, Mediation().bannerLoaded);
    EXPECT_EQ(m.primary.formats[2].ready, Primary().interstitialAd && Primary().interstitialAd->CanShowAd());
    EXPECT_FALSE(m.bannerWish);
    EXPECT_FLOAT_EQ(m.interstitialTimer, manager->InterstitialTimer);
}

TEST_F(TestAdsThreadTest, ScreenshotsOfTheTestSceneAndOfTheOverlayDuringALevelWithABannerUp) {
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    StartScene();
    Seconds(6.0);
    WatchRewarded();
    Press("MrecShowBtn");
    Seconds(1.0);
    renderer.Render();
    EXPECT_TRUE(renderer.SaveScreenshot((Screenshots() / "adstest-scene.png").string()));
    EXPECT_EQ(Test()->RewardCounter->text, "Reward Count : 1");

    // Back in the game: a level, the banner the HUD asks for, and the overlay over them.
    Engine::PlayerPrefs::SetInt("FTUE", 1);
    Press("MrecHideBtn");
    Press("BackToGameBtn");
    Frame();
    ASSERT_EQ(rt().activeScene().name, "Gameplay");
    MonetizationOverlay::SetOpen(true);
    Seconds(2.0);
    MonetizationOverlay::Instance->Refresh();
    const MonetizationOverlayModel& m = MonetizationOverlay::Instance->model();
    EXPECT_TRUE(m.bannerWish);
    EXPECT_TRUE(m.mediation.formats[0].visible || m.primary.formats[0].visible) << "a banner is up";
    renderer.Render();
    EXPECT_TRUE(renderer.SaveScreenshot((Screenshots() / "overlay-level-banner.png").string()));
}

}  // namespace
