// Whole sessions against both networks at random latencies and failures: every kit callback
// crosses from the kits' threads to the main thread while the game asks for ads, hides and
// shows banners and goes to the background. Run under ThreadSanitizer too.
#include "tests/ads/AdsFixture.h"

#include <random>

#include "engine/platform/Application.h"

namespace {

using Testing::AdsFixture;

// Full-screen formats on both networks fail one show in five, and loads take a random time of up
// to 1.5 seconds, so callbacks land in an order that differs from session to session. Banner and
// MREC have no show failure.
const char* kRandomProfile = R"({
  "primary": {"init_latency": 0.7, "close_button_after": 0.5, "headless_close": "tap", "reward_after": 1,
              "formats": {"Banner": {"fill": 0.6, "latency": [0.05, 1.0]}, "MREC": {"fill": 0.6, "latency": [0.05, 1.0]},
                          "Interstitial": {"fill": 0.6, "latency": [0.05, 1.5], "show_fail": 0.2},
                          "Rewarded": {"fill": 0.6, "latency": [0.05, 1.5], "show_fail": 0.2},
                          "AppOpen": {"fill": 0.6, "latency": [0.05, 1.0], "show_fail": 0.2}}},
  "mediation": {"init_latency": 0.4, "banner_refresh": 2, "close_button_after": 0.5, "headless_close": "tap",
                "reward_after": 1,
                "formats": {"Banner": {"latency": [0.05, 1.0]}, "Interstitial": {"latency": [0.05, 1.5], "show_fail": 0.2},
                            "Rewarded": {"latency": [0.05, 1.5], "show_fail": 0.2},
                            "AppOpen": {"latency": [0.05, 1.0], "show_fail": 0.2}},
                "sources": [{"name": "A", "fill": 0.5, "price": [1, 9]}, {"name": "B", "fill": 0.4, "price": [2, 6]}]},
  "consent": {"region": "other", "updateLatency": 0.3},
  "analytics": {"dependencyStatus": "available", "dependencyLatency": 0.3}
})";

class AdsSessionThreadTest : public AdsFixture {};

TEST_F(AdsSessionThreadTest, RandomSessionsEndWithEveryShownAdClosedAndEveryRewardGrantedOnce) {
    for (uint64_t seed : {11u, 23u, 37u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The test framework sets the fixture up only once, before the body, so each seed tears it
        // down and builds it anew. The counts at the end compare one seed's callbacks with its
        // journals, which must therefore start empty.
        TearDown();
        SetUp();
        Services::ServicesProfile::SetSeed(seed);
        Profile(kRandomProfile);
        AdsRemoteSettings remote;
        remote.SetAppOpenPriorityOnAdmob = seed % 2 == 0;
        remote.SetBannerPriorityOnAdmob = seed % 3 == 0;
        Remote(remote);
        Build();
        manager->Initialize_AdNetworks();
        std::mt19937_64 rng(seed);
        int rewardsAsked = 0, rewardsGranted = 0;
        for (int step = 0; step < 240; ++step) {
            // A player can press nothing while an ad covers the game.
            const int action = AdKit::AdScreen::FullScreenShowing() ? 7 : int(rng() % 8);
            // Action 7 does nothing. While an ad covers the game no number is drawn, so the later
            // draws shift with the ad's timing and a seed alone does not fix which action a given
            // step takes.
            switch (action) {
                case 0: manager->ShowInterstitial("LevelNextBtn"); break;
                case 1: {
                    Engine::Action<> reward;
                    // The callback holds a reference to a counter local to this seed's pass, so it
                    // has to run before the pass ends; the long drain after the steps gives it
                    // time.
                    reward.Add([&] { ++rewardsGranted; });
                    // Asked before the show, since showing may use up the ready ad. A show can
                    // still fail, which makes this count an upper bound on the rewards and not an
                    // exact figure.
                    if (manager->HasRewarded()) ++rewardsAsked;
                    manager->ShowRewarded(reward, "HintBtn");
                    break;
                }
                case 2: manager->ShowBanner(); break;
                case 3: manager->ShowMREC(); break;
                case 4: manager->HideMREC(); break;
                case 5:
                    Engine::Application::SetInBackground(true);
                    Frame(2);
                    Engine::Application::SetInBackground(false);
                    break;
                case 6: manager->ShowInterstitial_Fixed("RetryLevel"); break;
                default: break;
            }
            for (int f = 0; f < 30; ++f) {
                // Pressed on every frame because the close button comes up only after a delay.
                // Thirty frames are half a second, so the 240 steps make about two minutes of
                // play.
                AdKit::AdScreen::PressClose();
                Frame();
            }
        }
        // Let everything still on screen close and everything in flight land.
        for (int f = 0; f < 600; ++f) {
            AdKit::AdScreen::PressClose();
            Frame();
        }
        EXPECT_FALSE(AdKit::AdScreen::FullScreenShowing());
        // These two lower bounds keep the equalities below from passing on a session that showed
        // nothing or never met a failed show.
        EXPECT_GT(Count("ads_primary.jsonl", "show") + Count("ads_mediation.jsonl", "show"), 10);
        EXPECT_GT(Count("ads_primary.jsonl", "show_failed") + Count("ads_mediation.jsonl", "show_failed"), 0);
        // Compared per network and per format, so a missing close in one cannot be hidden by a
        // surplus in another.
        for (const char* journal : {"ads_primary.jsonl", "ads_mediation.jsonl"})
            for (const char* format : {"Interstitial", "Rewarded", "AppOpen"})
                EXPECT_EQ(Count(journal, "show", format), Count(journal, "closed", format)) << journal << " " << format;
        const int granted = Count("ads_primary.jsonl", "reward") + Count("ads_mediation.jsonl", "reward");
        EXPECT_EQ(rewardsGranted, granted) << "each granted reward ran its callback once";
        EXPECT_LE(rewardsGranted, rewardsAsked);
        EXPECT_FALSE(Primary().m_IsShowingAppOpenAd);
        EXPECT_FALSE(Mediation().m_IsShowingAppOpenAd);
    }
}

// Loads and shows are under way when the manager is destroyed, and the kits go on answering for
// ten seconds. The main proof is that the frames run without a crash or a sanitizer report.
TEST_F(AdsSessionThreadTest, TheManagerGoneMidSessionLeavesTheKitsWithNobodyToCall) {
    Profile(kRandomProfile);
    Build();
    manager->Initialize_AdNetworks();
    Seconds(6);
    manager->ShowBanner();
    manager->ShowInterstitial_Fixed("LevelNextBtn");
    Engine::Object::Destroy(manager->gameObject());
    for (int f = 0; f < 600; ++f) {
        AdKit::AdScreen::PressClose();
        // Goes to the background at frames 0, 200 and 400 and comes back at 100, 300 and 500, so
        // pause and resume both happen with no manager.
        if (f % 100 == 0) Engine::Application::SetInBackground(f % 200 == 0);
        Frame();
    }
    Engine::Application::SetInBackground(false);
    Frame();
    EXPECT_FALSE(AdsManager::Instance);
}

}  // namespace
