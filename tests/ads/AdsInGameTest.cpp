// The game's own calls reach real ads: the banner at every level start, the MREC on the
// level-complete screen, the next-level and retry interstitials, hint and skip through
// rewarded ads; with pictures of each through the real renderer (build/screenshots).
#include <filesystem>

#include "app/scenes/AdsManagerObject.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "kits/services/ServicesProfile.h"
#include "src/ads/AdNetworkAdmob.h"
#include "src/ads/AdNetworkAppLovin.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/ads/RewardAdLoading.h"
#include "src/remote_config/AdsRemoteSettings.h"
#include "tests/ads/AdsFixture.h"
#include "tests/game/HudFixture.h"

namespace {

// Plays the real game scene with ads switched on and checks that game actions, such as tapping
// next, asking for a hint or retrying a level, end in ads on screen. SetUp brings the static state
// of the simulated kits back to a known point and loads the shared test profile. StartGame then
// builds the scene, configures the manager and starts the networks, so it has to run before a test
// touches ads. Tests count shows from the kits' journals, close ads by touch and save pictures
// through the headless renderer.
class AdsInGameTest : public Testing::HudFixture {
protected:
    // The kits are static and outlive a test, so they are shut down before the new profile is
    // loaded and nothing carries over from an earlier one. The fixed seed keeps the simulated
    // services repeatable.
    void SetUp() override {
        HudFixture::SetUp();
        PrimaryAds::PrimaryAdsSdk::Shutdown();
        MediationAds::MediationSdk::Shutdown();
        AdKit::AdScreen::Reset();
        AdKit::AdScreen::SetInteractive(false);
        AdsRemoteSettings::ResetInForce();
        Services::ServicesProfile::SetSeed(3);
        std::string error;
        ASSERT_TRUE(Services::ServicesProfile::LoadText(Testing::kAdsTestProfile, error, "test profile")) << error;
        AdsManager::OnFullScreenAdShown = nullptr;
        AdsManager::OnFullScreenAdHide = nullptr;
        AdsManager::OnAppOpenAdHide = nullptr;
    }
    // The runtime is reset before the kits shut down, and the base fixture is torn down last,
    // after the parts this class added to it.
    void TearDown() override {
        Engine::Runtime::Reset();
        PrimaryAds::PrimaryAdsSdk::Shutdown();
        MediationAds::MediationSdk::Shutdown();
        AdKit::AdScreen::Reset();
        AdsRemoteSettings::ResetInForce();
        Services::ServicesProfile::Clear();
        HudFixture::TearDown();
    }
    // The game scene with the ads manager set as a deployment sets it, both networks started
    // (the primary alone with `mediation` false) and the first-ad cool-down over.
    void StartGame(bool mediation) {
        StartHud(3);
        ads = AdsManager::Instance.Get();
        // ASSERT macros return from the function they stand in, so this helper has to stay void.
        ASSERT_NE(ads, nullptr);
        AdsManagerSettings s;
        s.bannerId = "game/banner";
        s.mrecId = "game/mrec";
        s.interstitialId = "game/interstitial";
        s.rewardedId = "game/rewarded";
        s.appOpenId = "game/appopen";
        s.maxSdkKey = "key";
        s.maxBanner = "med/banner";
        s.maxInterstitial = "med/interstitial";
        s.maxRewarded = "med/rewarded";
        s.maxAppopen = "med/appopen";
        // Where the game scene puts it: clear of the next button.
        s.mrecPos = s.gameplayMrecPos;
        AdsManagerObject::Apply(s, *ads);
        // Switched off before the networks start: an app-open ad loads within the second run below
        // and would otherwise cover the game.
        ads->Admob->ShowAppOpenOnLoad = false;
        ads->Applovin->ShowAppOpenOnLoad = false;
        if (mediation) {
            ASSERT_TRUE(ads->MaxShouldInitialize());
            ads->Applovin->Initialize();
        }
        ads->Admob->Initialize();
        // 60 frames are one second. The profile needs 0.25 s for start-up and 0.5 s for a load, so
        // the first loads are in after 0.75 s.
        Frame(60);
        FirstAdLaunchTimer::instance->StartShowingAd = true;
    }
    // Pictures land beside the folder of the running program, whatever the working directory: two
    // parents up from the executable, then screenshots. The scene is rendered here first, so the
    // picture shows the state at the moment of the call.
    void Shot(const char* name) {
        std::filesystem::path dir =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        renderer.Render();
        EXPECT_TRUE(renderer.SaveScreenshot((dir / name).string())) << name;
    }
    // Counts journal lines of both networks whose event is a show of this format. A journal that
    // does not exist yet yields no lines and so adds zero. A line without one of the keys reads as
    // an empty string and does not match.
    int Shows(const char* format) const {
        int n = 0;
        for (const char* journal : {"ads_primary.jsonl", "ads_mediation.jsonl"}) {
            std::ifstream in(root / "data" / journal);
            for (std::string line; std::getline(in, line);) {
                const auto j = nlohmann::json::parse(line);
                n += j.value("event", "") == "show" && j.value("format", "") == format;
            }
        }
        return n;
    }
    // Looks for the close button once a frame, for example up to 180 frames for 3 seconds, and
    // touches its centre. Finger down and finger up are queued in separate frames, so the press
    // travels through the game's input like a player's. Returns false if no button came up in
    // time.
    bool PressCloseWithin(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            Engine::Rect close;
            if (AdKit::AdScreen::CloseButtonRect(close)) {
                Engine::Input::QueueFingerDown(0, close.Center());
                Frame();
                Engine::Input::QueueFingerUp(0, close.Center());
                Frame(2);
                return true;
            }
            Frame();
        }
        return false;
    }

    // Null until StartGame has found the scene's manager.
    AdsManager* ads = nullptr;
    Engine::Sdl::HeadlessRenderer renderer;
};

TEST_F(AdsInGameTest, ALevelFromItsBannerToItsCompleteScreenAndTheNextLevelsInterstitial) {
    ASSERT_TRUE(renderer.ready());
    StartGame(false);
    // The level started before the network was ready: the wish was recorded and the banner
    // came when it was.
    EXPECT_TRUE(ads->BannerStatus);
    EXPECT_TRUE(ads->Admob->bannerLoaded);
    Shot("ads-game-banner.png");

    Win();
    // 150 frames give the complete screen 2.5 seconds to come up; the next button has to be active
    // before it can be tapped.
    Frame(150);
    ASSERT_TRUE(ui->nextBtn->activeInHierarchy());
    EXPECT_TRUE(ads->MrecStatus);
    Shot("ads-game-mrec-complete.png");

    Tap(ui->nextBtn.Get());
    EXPECT_EQ(Shows("Interstitial"), 1);
    EXPECT_FALSE(ads->MrecStatus) << "cleared before the interstitial";
    EXPECT_EQ(AnalyticsManager::PlacementName, "LevelNextBtn");
    // The close button appears one second, or 60 frames, after the ad; two more frames put it in
    // the picture.
    Frame(62);
    Shot("ads-game-interstitial.png");
    ASSERT_TRUE(PressCloseWithin(3));
    EXPECT_FALSE(AdKit::AdScreen::FullScreenShowing());
    EXPECT_EQ(GameManager::currentLevelIndex, 2);
    EXPECT_TRUE(ads->BannerStatus) << "the banner again at the new level's start";
}

TEST_F(AdsInGameTest, HintAndSkipRunThroughRewardedAdsAndTheirRewards) {
    ASSERT_TRUE(renderer.ready());
    StartGame(false);
    int hints = 0;
    Delegates::OnHintShown.Add([&] { ++hints; });
    ASSERT_TRUE(ads->HasRewarded());
    gm->ShowHint();
    EXPECT_EQ(Shows("Rewarded"), 1);
    // One second into an ad that grants after two, so the picture catches the countdown still
    // running.
    Frame(60);
    Shot("ads-game-rewarded-countdown.png");
    ASSERT_TRUE(PressCloseWithin(5));
    EXPECT_EQ(hints, 1);
    Frame(60);  // the next rewarded ad loads
    ASSERT_TRUE(ads->HasRewarded());
    gm->SkipCurrentLevel();
    ASSERT_TRUE(PressCloseWithin(5));
    EXPECT_EQ(GameManager::currentLevelIndex, 2) << "the reward skipped the level";
}

TEST_F(AdsInGameTest, TheRetryInterstitialComesOnlyWhenTheRemoteSwitchAllowsIt) {
    StartGame(true);
    AppConstants::ShowAdOnRetryLevel = false;
    gm->RestartLevel();
    Frame();
    EXPECT_EQ(Shows("Interstitial"), 0);
    AppConstants::ShowAdOnRetryLevel = true;
    // No frame is needed before counting: the show is in the journal as soon as the call returns.
    gm->RestartLevel();
    EXPECT_EQ(Shows("Interstitial"), 1);
    EXPECT_EQ(AnalyticsManager::PlacementName, "RetryLevel");
    ASSERT_TRUE(PressCloseWithin(3));
    // The switch is static, so it is turned off again by hand for whatever runs next.
    AppConstants::ShowAdOnRetryLevel = false;
}

TEST_F(AdsInGameTest, TheVeilCoversTheGameWithItsSpinner) {
    ASSERT_TRUE(renderer.ready());
    StartGame(false);
    RewardAdLoading* veil = RewardAdLoading::instance.Get();
    ASSERT_NE(veil, nullptr);
    veil->ShowLoadingScreen();
    Frame(10);
    Shot("ads-game-veil.png");
    // Sampled near the left edge at half height, away from the middle of the screen. The average
    // uses integer division: a channel sum of 269 gives 89 and passes, 270 gives 90 and fails.
    const Engine::Sdl::Rgba8 side = renderer.PixelAt(10, Engine::Screen::height() / 2);
    EXPECT_LT((side.r + side.g + side.b) / 3, 90) << "dimmed";
    // Nothing here hides the veil; it has to go away by itself within 40 frames, about two thirds
    // of a second.
    Frame(30);
    EXPECT_FALSE(veil->rewardLoadingPanel->activeSelf());
}

}  // namespace
