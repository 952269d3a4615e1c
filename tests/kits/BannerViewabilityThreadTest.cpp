// A banner or MREC earns its impression (and its paid value) only for a continuous second on
// a screen that someone can see: not while a full-screen ad covers the game, nor while the
// app is in the background. Both ad kits, through their real threads.
#include <algorithm>
#include <atomic>

#include "engine/platform/Application.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/BannerView.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "tests/kits/AdKitsFixture.h"

namespace {

class BannerViewabilityThreadTest : public Testing::AdKitsFixture {
protected:
    int Count(const std::string& journal, const std::string& format, const std::string& event) {
        auto events = Events(journal, format);
        return int(std::count(events.begin(), events.end(), event));
    }
};

TEST_F(BannerViewabilityThreadTest, AMediationBannerUnderAnInterstitialCountsOnlyOnceTheAdHasClosed) {
    Profile(R"({"mediation": {"init_latency": 0.5, "banner_refresh": 60, "close_button_after": 1,
        "headless_close": "auto", "auto_close_after": 3,
        "formats": {"Banner": {"latency": 0.5}, "Interstitial": {"latency": 0.5, "show_fail": 0}},
        "sources": [{"name": "Always", "fill": 1, "price": 5}]}})");
    Frame();
    using MediationAds::MediationSdk;
    MediationSdk::SetSdkKey("test-key");
    MediationSdk::InitializeSdk({"inter", "banner"});
    Seconds(0.5);
    ASSERT_TRUE(MediationSdk::IsInitialized());
    std::atomic<int> paid{0};
    MediationSdk::BannerEvents::OnAdRevenuePaidEvent().Subscribe([&](std::string, MediationAds::AdInfo) { ++paid; });
    MediationSdk::LoadInterstitial("inter");
    MediationSdk::CreateBanner("banner", MediationAds::BannerPosition::BottomCenter);
    Seconds(0.6);
    ASSERT_TRUE(MediationSdk::IsInterstitialReady("inter"));

    MediationSdk::ShowBanner("banner");
    Seconds(0.4);  // on screen, but not for a second yet
    MediationSdk::ShowInterstitial("inter");
    Frame();
    ASSERT_TRUE(AdKit::AdScreen::FullScreenShowing());
    Seconds(2.5);
    EXPECT_EQ(paid.load(), 0) << "covered by the interstitial: nobody sees the strip";
    EXPECT_EQ(Count(MediationSdk::kJournal, "Banner", "impression"), 0);
    for (int i = 0; i < 600 && AdKit::AdScreen::FullScreenShowing(); ++i) Frame();
    ASSERT_FALSE(AdKit::AdScreen::FullScreenShowing());
    Seconds(0.9);
    EXPECT_EQ(paid.load(), 0) << "a fresh second starts when the game is seen again";
    Seconds(0.5);
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(Count(MediationSdk::kJournal, "Banner", "impression"), 1);
    EXPECT_EQ(Count(MediationSdk::kJournal, "Banner", "paid"), 1);
    Seconds(3);
    EXPECT_EQ(paid.load(), 1) << "still one impression per loaded ad";
}

TEST_F(BannerViewabilityThreadTest, APrimaryViewCountsAfterAnUnbrokenSecondInTheForeground) {
    Profile(R"({"primary": {"init_latency": 0.5,
        "formats": {"Banner": {"fill": 1, "latency": 0.5, "micros": 900}, "MREC": {"fill": 1, "latency": 0.5, "micros": 2500}}}})");
    Frame();
    using namespace PrimaryAds;
    PrimaryAdsSdk::Initialize(nullptr);
    Seconds(0.5);
    ASSERT_TRUE(PrimaryAdsSdk::IsInitialized());
    BannerView mrec("mrec", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    std::atomic<int> impressions{0};
    mrec.OnAdImpressionRecorded.Subscribe([&] { ++impressions; });

    Engine::Application::SetInBackground(true);  // the window is minimised while the ad loads
    mrec.LoadAd(AdRequest());
    Seconds(3);
    EXPECT_EQ(impressions.load(), 0) << "loaded and shown, but in the background";

    struct Step {
        bool background;
        double seconds;
        int impressionsAfter;
    };
    // Half a second in front is not enough; a break starts the second afresh.
    const Step steps[] = {{false, 0.5, 0}, {true, 1.0, 0}, {false, 0.9, 0}, {false, 0.5, 1}, {true, 2, 1}, {false, 3, 1}};
    for (const Step& s : steps) {
        Engine::Application::SetInBackground(s.background);
        Seconds(s.seconds);
        EXPECT_EQ(impressions.load(), s.impressionsAfter)
            << (s.background ? "background " : "foreground ") << s.seconds << " s";
    }
    EXPECT_EQ(Count(PrimaryAdsSdk::kJournal, "MREC", "impression"), 1);
    EXPECT_EQ(Count(PrimaryAdsSdk::kJournal, "MREC", "paid"), 1);
    mrec.Destroy();
}

}  // namespace
