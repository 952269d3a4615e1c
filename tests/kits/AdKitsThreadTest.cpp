// Both ad kits at once, at random latencies and failures, with the main thread asking and
// showing while the kits' threads answer: run under ThreadSanitizer as well. And the frames
// of idle kits allocate nothing.
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/platform/NetworkReachability.h"
#include "kits/primary_ads/AppStateEventNotifier.h"
#include "kits/primary_ads/BannerView.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/RewardedAd.h"
#include "tests/kits/AdKitsFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

using namespace PrimaryAds;
using namespace MediationAds;

// Runs both ad kits side by side through simulated frames. One test loads and shows ads on a fixed
// frame schedule, lets callbacks count into a struct guarded by a mutex, then checks the counters
// against zero and the journals' shows against their closes. The other brings the kits to a steady
// state with ads loaded and measures the allocations of further frames. In both, the profile is
// loaded before the kits are initialized, and time is allowed for initialization before the first
// ad is requested.
class AdKitsThreadTest : public Testing::AdKitsFixture {
protected:
    // Fill and show_fail lie strictly between 0 and 1 wherever they are given, so both outcomes
    // can occur. Full-screen ads close by themselves after 1 s, which is less than the 1.5 s
    // between show attempts in the loop.
    static constexpr const char* kRandomProfile = R"({
      "primary": {"init_latency": 0.3, "close_button_after": 0.5, "auto_close_after": 1, "reward_after": 0.8,
        "formats": {"Banner": {"fill": 0.5, "latency": [0, 0.6], "show_fail": 0.2},
                    "MREC": {"fill": 0.5, "latency": [0, 0.6]},
                    "Interstitial": {"fill": 0.6, "latency": [0, 0.9], "show_fail": 0.3},
                    "Rewarded": {"fill": 0.6, "latency": [0, 0.9], "show_fail": 0.3}}},
      "mediation": {"init_latency": 0.4, "banner_refresh": 1, "close_button_after": 0.5, "auto_close_after": 1,
        "reward_after": 0.8,
        "formats": {"Banner": {"latency": [0, 0.5]}, "Interstitial": {"latency": [0, 0.9], "show_fail": 0.3},
                    "Rewarded": {"latency": [0, 0.9], "show_fail": 0.3}},
        "sources": [{"name": "A", "fill": 0.4, "price": [1, 9]}, {"name": "B", "fill": 0.3, "price": [2, 5]}]}})";
};

TEST_F(AdKitsThreadTest, BothKitsAtRandomLatenciesAndFailuresKeepTheirStateConsistent) {
    Profile(kRandomProfile);
    Frame();
    // With this off, callbacks can arrive on a kit's own thread, hence the atomic flag and the
    // mutex below.
    PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(false);

    // What the kits' threads report, and what the main thread then does with it: only
    // shared state under a lock, as an adapter keeps it.
    struct Shared {
        // Guards all the other fields. It is not recursive, and the loop calls Load while holding
        // it, so the load callbacks, which lock it too, must not run on the calling thread before
        // Load returns.
        std::mutex m;
        std::shared_ptr<InterstitialAd> inter;
        std::shared_ptr<RewardedAd> rewarded;
        bool interLoading = false, rewardedLoading = false;
        int loaded = 0, failed = 0, closed = 0, rewards = 0, paid = 0, appStates = 0;
    };
    // Shared ownership, because the subscribed handlers keep copies of it and the kits are shut
    // down only in TearDown, after the test body has ended.
    auto s = std::make_shared<Shared>();
    std::atomic<bool> primaryReady{false};
    PrimaryAdsSdk::Initialize([&](const InitializationStatus&) { primaryReady = true; });
    MediationSdk::SetSdkKey("key");
    MediationSdk::InitializeSdk({"m-inter", "m-reward", "m-banner"});
    // Makes a handler that adds one to the chosen counter. It takes any arguments, so the same
    // helper fits events with different signatures.
    auto count = [s](int Shared::*field) {
        return [s, field](auto&&...) {
            std::lock_guard lock(s->m);
            ++(s.get()->*field);
        };
    };
    MediationSdk::Interstitial().OnAdLoadedEvent.Subscribe(count(&Shared::loaded));
    MediationSdk::Interstitial().OnAdLoadFailedEvent.Subscribe(count(&Shared::failed));
    MediationSdk::Interstitial().OnAdHiddenEvent.Subscribe(count(&Shared::closed));
    MediationSdk::Rewarded().OnAdReceivedRewardEvent.Subscribe(count(&Shared::rewards));
    MediationSdk::Rewarded().OnAdHiddenEvent.Subscribe(count(&Shared::closed));
    MediationSdk::BannerEvents::OnAdRevenuePaidEvent().Subscribe(count(&Shared::paid));
    PrimaryAds::AppStateEventNotifier::AppStateChanged().Subscribe(count(&Shared::appStates));
    // 30 frames, past both init latencies of 0.3 s and 0.4 s.
    Seconds(0.5);
    ASSERT_TRUE(primaryReady);
    MediationSdk::CreateBanner("m-banner", MediationAds::BannerPosition::BottomCenter);
    MediationSdk::StartBannerAutoRefresh("m-banner");
    MediationSdk::ShowBanner("m-banner");
    auto banner = std::make_unique<BannerView>("p-banner", AdSize::Banner(), AdPosition::Top);
    banner->LoadAd(AdRequest());

    // 3600 frames are a minute of simulated time. The request periods 7, 11 and 13 share no
    // factor, so the requests keep shifting against each other and all three meet only every 1001
    // frames.
    for (int frame = 0; frame < 3600; ++frame) {
        if (frame % 7 == 0) {
            std::lock_guard lock(s->m);
            // A new load starts only when none is pending and the held ad, if there is one, can no
            // longer be shown.
            if (!s->interLoading && !(s->inter && s->inter->CanShowAd())) {
                // Set before Load, so that the callback's reset cannot be overwritten by it.
                s->interLoading = true;
                InterstitialAd::Load("p-inter", AdRequest().AddExtra("npa", "0"),
                                     [s](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
                                         std::lock_guard l(s->m);
                                         s->interLoading = false;
                                         // On failure ad is null: the held pointer stays as it
                                         // was, and the cleared flag lets a later seventh frame
                                         // try again.
                                         if (ad) {
                                             // Weakly: the shared state holds the ad.
                                             ad->OnAdFullScreenContentClosed.Subscribe([w = std::weak_ptr<Shared>(s)] {
                                                 if (auto held = w.lock()) {
                                                     std::lock_guard l2(held->m);
                                                     ++held->closed;
                                                 }
                                             });
                                             s->inter = ad;
                                         }
                                     });
            }
            if (!s->rewardedLoading && !(s->rewarded && s->rewarded->CanShowAd())) {
                s->rewardedLoading = true;
                RewardedAd::Load("p-reward", AdRequest(), [s](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError>) {
                    std::lock_guard l(s->m);
                    s->rewardedLoading = false;
                    if (ad) s->rewarded = ad;
                });
            }
        }
        // Asked for without checking whether an ad is already loading or ready, unlike the loads
        // above.
        if (frame % 11 == 0) MediationSdk::LoadInterstitial("m-inter");
        if (frame % 13 == 0) MediationSdk::LoadRewardedAd("m-reward");
        // True at frames 45, 135, 225 and so on, 40 times in all. Frame 225 gives 225 / 90 = 2,
        // the mediation interstitial, so each of the four kinds gets ten turns, less those skipped
        // because an ad is on screen.
        if (frame % 90 == 45 && !AdKit::AdScreen::FullScreenShowing()) {
            std::shared_ptr<InterstitialAd> inter;
            std::shared_ptr<RewardedAd> rewarded;
            {
                // Only the pointers are copied under the lock. Show then runs without it, so a
                // callback may take the lock, and the copies keep the ad alive if a load replaces
                // the shared one.
                std::lock_guard lock(s->m);
                inter = s->inter;
                rewarded = s->rewarded;
            }
            switch ((frame / 90) % 4) {
                case 0: if (inter && inter->CanShowAd()) inter->Show(); break;
                case 1: if (rewarded && rewarded->CanShowAd()) rewarded->Show([s](PrimaryAds::Reward) { std::lock_guard l(s->m); ++s->rewards; }); break;
                case 2: if (MediationSdk::IsInterstitialReady("m-inter")) MediationSdk::ShowInterstitial("m-inter"); break;
                case 3: if (MediationSdk::IsRewardedAdReady("m-reward")) MediationSdk::ShowRewardedAd("m-reward"); break;
            }
        }
        if (frame % 300 == 150) banner->Hide();
        if (frame % 300 == 0) banner->Show();
        // Reloads fall in both states of the banner: at frame 200 it has been hidden since 150, at
        // frame 600 it has just been shown.
        if (frame % 400 == 200) banner->LoadAd(AdRequest());
        if (frame == 1800) {
            // Offline for a while: loads fail with the network's error, then recover.
            Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
        }
        if (frame == 2100) Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Frame();
    }
    // The last show attempt is at frame 3555 and ads close after 1 s, so 180 more frames let it
    // end; the journal comparison below depends on that.
    Seconds(3);  // whatever was on screen has closed
    EXPECT_FALSE(AdKit::AdScreen::FullScreenShowing());
    EXPECT_FALSE(Engine::Application::isInBackground());

    // The kits are still running until TearDown, so the counters are read under the lock as well.
    std::lock_guard lock(s->m);
    EXPECT_GT(s->loaded, 0);
    EXPECT_GT(s->failed, 0);
    EXPECT_GT(s->closed, 0);
    EXPECT_GT(s->rewards, 0);
    EXPECT_GT(s->paid, 0);
    EXPECT_EQ(s->appStates % 2, 0) << "every background has its foreground";

    // Every show in the journals ended: closed, or never started.
    for (const char* journal : {PrimaryAdsSdk::kJournal, MediationSdk::kJournal}) {
        int shows = 0, closes = 0;
        for (const auto& e : Events(journal)) {
            // Adds 0 or 1 for each event of any format. The totals match only if a show that fails
            // to start leaves no unpaired "show" entry.
            shows += e == "show";
            closes += e == "closed";
        }
        EXPECT_GT(shows, 0) << journal;
        EXPECT_EQ(shows, closes) << journal;
    }
}

TEST_F(AdKitsThreadTest, IdleKitsCostTheFrameNoAllocation) {
    // Fill of 1 and fixed latencies take chance out of these loads.
    Profile(R"({"primary": {"init_latency": 0.1, "formats": {"Interstitial": {"fill": 1, "latency": 0.2},
                                                             "Banner": {"fill": 1, "latency": 0.2}}},
                "mediation": {"init_latency": 0.1, "formats": {"Interstitial": {"latency": 0.2}},
                              "sources": [{"name": "A", "fill": 1, "price": 5}]}})");
    Frame();
    PrimaryAdsSdk::Initialize(nullptr);
    MediationSdk::SetSdkKey("key");
    MediationSdk::InitializeSdk({"m-inter"});
    Seconds(0.2);
    std::shared_ptr<InterstitialAd> held;
    InterstitialAd::Load("p-inter", AdRequest(), [&](std::shared_ptr<InterstitialAd> ad, auto) { held = ad; });
    MediationSdk::LoadInterstitial("m-inter");
    BannerView banner("p-banner", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd(AdRequest());
    // 60 frames, well past the 0.2 s latencies, so the loads are finished before anything is
    // measured.
    Seconds(1);
    ASSERT_TRUE(held);
    ASSERT_TRUE(MediationSdk::IsInterstitialReady("m-inter"));

    // Both kits started, ads loaded and waiting, a banner on screen: steady frames, in which
    // the game asks whether an ad is ready (a unit id too long for any short-string buffer).
    const std::string longUnit = "m-inter-unit-with-a-name-longer-than-any-short-string-buffer";
    // Created after the loads and after longUnit, whose own allocation would otherwise be counted.
    Testing::AllocCounter counter;
    for (int i = 0; i < 600; ++i) {
        Frame();
        // A copy of this id inside the kit would need the heap and be counted; the short "m-inter"
        // could be copied unnoticed.
        EXPECT_FALSE(MediationSdk::IsRewardedAdReady(longUnit));
        EXPECT_TRUE(MediationSdk::IsInterstitialReady("m-inter"));
    }
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
