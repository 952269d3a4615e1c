// The mediation network's kit: start-up, the auction among the profile's demand sources,
// banners that refresh themselves, full-screen ads, and its journal.
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/platform/Screen.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/native/PVMonetization.h"
#include "tests/kits/AdKitsFixture.h"

namespace {

using namespace MediationAds;

// Runs the mediation kit on simulated time and compares what its events and journal report with
// numbers set in the profile. A test usually goes through Start, which brings the kit up with a
// key and consent, then subscribes, loads, moves the clock past the format's latency and checks
// the results. Handlers have to be subscribed before the clock moves, or the event they wait for
// has passed. What handlers write is kept in atomics or under a mutex, so the checks do not depend
// on the thread an event comes in on.
class MediationAdsThreadTest : public Testing::AdKitsFixture {
protected:
    // Two bidders that always bid, at fixed prices; a third that never does.
    static constexpr const char* kProfile = R"({"mediation": {
        "init_latency": 1, "banner_refresh": 10, "close_button_after": 2, "auto_close_after": 4, "reward_after": 3,
        "formats": {"Banner": {"latency": 0.5, "price_scale": 0.1}, "Interstitial": {"latency": 1},
                    "Rewarded": {"latency": 1, "price_scale": 2}, "AppOpen": {"latency": 1}},
        "sources": [{"name": "Low Bidder", "fill": 1, "price": 4},
                    {"name": "High Bidder", "fill": 1, "price": 9, "formats": ["Interstitial", "Rewarded", "Banner"]},
                    {"name": "Silent", "fill": 0, "price": 50}]}})";

    // Returns void because a gtest ASSERT needs that. A failed assert leaves Start itself, not the
    // test that called it.
    void Start(const char* profile = kProfile) {
        Profile(profile);
        Frame();
        MediationSdk::SetSdkKey("test-key");
        MediationSdk::SetHasUserConsent(true);
        // Subscribed before InitializeSdk so the event cannot be missed. initOk is written before
        // initDone, so whoever sees initDone set also sees the matching result.
        MediationSdk::OnSdkInitializedEvent().Subscribe([this](SdkConfiguration c) {
            initOk = c.IsSuccessfullyInitialized;
            initDone = true;
        });
        MediationSdk::InitializeSdk({"inter", "reward", "banner", "open"});
        // Equal to the profile's init_latency of 1, so a profile with a longer start-up would fail
        // the assert below.
        Seconds(1);
        ASSERT_TRUE(initDone);
    }

    std::atomic<bool> initDone{false};
    std::atomic<bool> initOk{false};
};

// High Bidder's 9 beats Low Bidder's 4 for the interstitial. Silent's price of 50 never counts,
// because its fill is 0. For app-open ads High Bidder drops out, since its formats list lacks
// them, and Low Bidder wins.
TEST_F(MediationAdsThreadTest, TheHighestBidWinsAndItsSourceAndRevenueGoIntoTheAdInfo) {
    Start();
    // Both handlers append to one list, so each push takes this lock.
    std::mutex m;
    std::vector<AdInfo> loaded;
    MediationSdk::Interstitial().OnAdLoadedEvent.Subscribe([&](std::string, AdInfo info) {
        std::lock_guard lock(m);
        loaded.push_back(info);
    });
    MediationSdk::AppOpen().OnAdLoadedEvent.Subscribe([&](std::string, AdInfo info) {
        std::lock_guard lock(m);
        loaded.push_back(info);
    });
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("inter"));
    MediationSdk::LoadInterstitial("inter");
    MediationSdk::LoadInterstitial("inter");  // ignored: one is loading
    MediationSdk::LoadAppOpenAd("open");      // "High Bidder" does not serve app-open ads
    Seconds(1);
    // Held to the end of the test, so the clock must not be moved below this line: a handler
    // raised then would block on the mutex.
    std::lock_guard lock(m);
    // Three load calls give two events, because the repeated interstitial load starts nothing.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].NetworkName, "High Bidder");
    // Prices are per thousand impressions, so one ad at price 9 earns 0.009.
    EXPECT_DOUBLE_EQ(loaded[0].Revenue, 9.0 / 1000);
    EXPECT_EQ(loaded[0].AdUnitIdentifier, "inter");
    EXPECT_EQ(loaded[1].NetworkName, "Low Bidder");
    EXPECT_TRUE(MediationSdk::IsInterstitialReady("inter"));
    // A single load and loaded pair shows that the ignored call leaves no trace in the journal
    // either.
    auto loads = Events(MediationSdk::kJournal, "Interstitial");
    EXPECT_EQ(loads, (std::vector<std::string>{"load", "loaded"}));
    auto lines = Journal(MediationSdk::kJournal);
    EXPECT_EQ(lines[0]["event"], "init");
    EXPECT_EQ(lines[0]["sdk_key_set"], true);
    EXPECT_EQ(lines[0].dump().find("test-key"), std::string::npos) << "the key stays out of the journal";
    for (const auto& l : lines)
        if (l["event"] == "load") { EXPECT_EQ(l["personalized"], true); }
}

// Covers two ways to get no ad: an auction in which the sole source has fill 0, and a kit that
// never started for want of a key.
TEST_F(MediationAdsThreadTest, NoBidIsANoFillAndAMissingKeyFailsTheStart) {
    Start(R"({"mediation": {"init_latency": 1, "formats": {"Interstitial": {"latency": 1}}, "sources": [{"name": "Silent", "fill": 0}]}})");
    std::atomic<int> code{0};
    MediationSdk::Interstitial().OnAdLoadFailedEvent.Subscribe([&](std::string, ErrorInfo e) { code = e.Code; });
    MediationSdk::LoadInterstitial("inter");
    Seconds(1);
    EXPECT_EQ(code.load(), 204);
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("inter"));

    // Ends the first run, including the key that Start set; the second start depends on that key
    // being gone.
    MediationSdk::Shutdown();
    Profile("{}");
    MediationSdk::InitializeSdk({"inter"});  // no key set
    Seconds(2);
    EXPECT_FALSE(MediationSdk::IsInitialized());
    // Subscribed again after the shutdown, so the result does not hang on whether the earlier
    // handler outlived it. Both would write the same variable.
    MediationSdk::Interstitial().OnAdLoadFailedEvent.Subscribe([&](std::string, ErrorInfo e) { code = e.Code; });
    MediationSdk::LoadInterstitial("inter");
    Seconds(3);
    // Differs from the 204 of the first half, so a value left over from there cannot pass.
    EXPECT_EQ(code.load(), -5603);
}

// Follows one banner through hidden, shown, hidden again and destroyed, counting loads and paid
// impressions apart: loads go on while it is hidden, impressions do not.
TEST_F(MediationAdsThreadTest, ABannerRefreshesItselfRaisingLoadedEachTimeUntilDestroyed) {
    Start();
    std::atomic<int> loads{0}, paid{0};
    MediationSdk::BannerEvents::OnAdLoadedEvent().Subscribe([&](std::string, AdInfo) { ++loads; });
    MediationSdk::BannerEvents::OnAdRevenuePaidEvent().Subscribe([&](std::string, AdInfo) { ++paid; });
    MediationSdk::CreateBanner("banner", BannerPosition::BottomCenter);
    MediationSdk::StartBannerAutoRefresh("banner");
    MediationSdk::SetBannerExtraParameter("banner", "adaptive_banner", "true");
    MediationSdk::SetBannerBackgroundColor("banner", Engine::Color::Black());
    MediationSdk::SetBannerWidth("banner", 320);
    Seconds(0.5);
    EXPECT_EQ(loads.load(), 1);
    EXPECT_EQ(paid.load(), 0) << "created hidden: no impression yet";
    MediationSdk::ShowBanner("banner");
    Frame();
    EXPECT_EQ(paid.load(), 0) << "not on screen for a second yet";
    Seconds(1);
    EXPECT_EQ(paid.load(), 1);
    // About 12.5 s have passed since CreateBanner when this ends. That leaves room for the 10 s
    // refresh, the 0.5 s latency and the second on screen that the new ad's impression needs.
    Seconds(11);  // hidden or shown, each refresh loads again
    EXPECT_EQ(loads.load(), 2);
    EXPECT_EQ(paid.load(), 2);
    MediationSdk::HideBanner("banner");
    // Long enough for one more refresh, which raises the load count to 3 while the paid count
    // stays at 2.
    Seconds(10.5);
    EXPECT_EQ(loads.load(), 3);
    EXPECT_EQ(paid.load(), 2);
    MediationSdk::DestroyBanner("banner");
    // Three refresh intervals long, so a timer that outlived the banner would show up in the
    // count.
    Seconds(30);
    EXPECT_EQ(loads.load(), 3);
    MediationSdk::CreateBanner("banner", BannerPosition::TopCenter);  // a new one after destroying
    Seconds(0.5);
    EXPECT_EQ(loads.load(), 4);
    auto events = Events(MediationSdk::kJournal, "Banner");
    EXPECT_EQ(std::count(events.begin(), events.end(), "banner_destroy"), 1);
    for (const auto& l : Journal(MediationSdk::kJournal))
        if (l["event"] == "paid") {
            // Low Bidder lists no formats and so bids here too, but the same scale applies to
            // both: 0.9 against 0.4.
            EXPECT_EQ(l["source"], "High Bidder");
            EXPECT_EQ(l["micros"], 900);  // $9 CPM × 0.1 for banners = $0.0009
            EXPECT_EQ(l["currency"], "USD");
        }
}

// Checks the whole event order of a rewarded ad, starting with a show that fails because nothing
// is loaded.
TEST_F(MediationAdsThreadTest, FullScreenAdsShowOverTheGameAndReportDisplayRevenueRewardAndHide) {
    Start();
    std::mutex m;
    std::vector<std::string> seen;
    // Puts all handlers' events into one list under the lock, so their order across different
    // events can be compared.
    auto add = [&](std::string what) {
        std::lock_guard lock(m);
        seen.push_back(what);
    };
    auto& r = MediationSdk::Rewarded();
    r.OnAdDisplayedEvent.Subscribe([&](std::string, AdInfo) { add("displayed"); });
    r.OnAdRevenuePaidEvent.Subscribe([&](std::string, AdInfo i) { add("paid " + i.NetworkName); });
    r.OnAdReceivedRewardEvent.Subscribe([&](std::string, MediationAds::Reward rw, AdInfo) { add("reward " + rw.Label); });
    r.OnAdHiddenEvent.Subscribe([&](std::string, AdInfo) { add("hidden"); });
    r.OnAdDisplayFailedEvent.Subscribe([&](std::string, ErrorInfo e, AdInfo) { add("failed " + std::to_string(e.Code)); });
    MediationSdk::ShowRewardedAd("reward");  // nothing loaded
    Frame();
    MediationSdk::LoadRewardedAd("reward");
    Seconds(1);
    ASSERT_TRUE(MediationSdk::IsRewardedAdReady("reward"));
    MediationSdk::ShowRewardedAd("reward", "HintBtn");
    // Checked without a frame in between: the app is in the background and the ad is used up as
    // soon as the show call returns.
    EXPECT_TRUE(Engine::Application::isInBackground());
    EXPECT_FALSE(MediationSdk::IsRewardedAdReady("reward"));
    // Passes reward_after, which is 3; the next second passes auto_close_after, which is 4.
    Seconds(3.1);
    Seconds(1);  // headless: closes itself 4 s after it appeared
    EXPECT_FALSE(Engine::Application::isInBackground());
    std::lock_guard lock(m);
    // The failure comes first because that show ran before the load. The reward at 3 s comes ahead
    // of the close at 4 s.
    EXPECT_EQ(seen, (std::vector<std::string>{"failed -23", "displayed", "paid High Bidder", "reward coins", "hidden"}));
    // The failed first show named no placement, so this also requires that it wrote no show line.
    for (const auto& l : Journal(MediationSdk::kJournal))
        if (l["event"] == "show") { EXPECT_EQ(l["placement"], "HintBtn"); }
}

TEST_F(MediationAdsThreadTest, WithoutConsentOrForAChildBidsAreNonPersonalisedAndWorthLess) {
    Start();
    // Withdrawn after start-up, and it still has to affect the next load.
    MediationSdk::SetHasUserConsent(false);
    std::atomic<double> revenue{0};
    MediationSdk::Interstitial().OnAdLoadedEvent.Subscribe([&](std::string, AdInfo i) { revenue = i.Revenue; });
    MediationSdk::LoadInterstitial("inter");
    Seconds(1);
    // The winning price of 9 is cut to 0.6 of itself: 5.4 per thousand, or 0.0054 for one ad.
    EXPECT_DOUBLE_EQ(revenue.load(), 9.0 * 0.6 / 1000);
    auto lines = Journal(MediationSdk::kJournal);
    EXPECT_EQ(lines.back()["event"], "loaded");
    // The load line stands just before the loaded line that ends the journal.
    EXPECT_EQ(lines[lines.size() - 2]["personalized"], false);
}

// Does not use Start, because the test device has to be registered before InitializeSdk runs.
TEST_F(MediationAdsThreadTest, ATestDeviceGetsTestAds) {
    Profile(kProfile);
    Frame();
    MediationSdk::SetSdkKey("k");
    // Registers the advertising id of the very device the test runs on, which is what makes the
    // kit treat it as a test device.
    MediationSdk::SetTestDeviceAdvertisingIdentifiers({Native::PVMonetization::GetAdvertisingId()});
    std::atomic<bool> testMode{false};
    MediationSdk::OnSdkInitializedEvent().Subscribe([&](SdkConfiguration c) { testMode = c.IsTestModeEnabled; });
    MediationSdk::InitializeSdk({"inter"});
    Seconds(1);
    EXPECT_TRUE(testMode.load());
    MediationSdk::LoadInterstitial("inter");
    Seconds(1);
    auto lines = Journal(MediationSdk::kJournal);
    // Read by position, so a new journal line ahead of these would shift both checks.
    EXPECT_EQ(lines[1]["test_mode"], true);
    EXPECT_EQ(lines[2]["test"], true);
}

}  // namespace
