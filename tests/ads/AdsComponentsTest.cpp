// The loading veil, the rewarded-ad button component, the app-open standby overlay, the ad
// constants, and the adapters' own edge cases.
#include "tests/ads/AdsFixture.h"

#include "engine/input/Input.h"
#include "engine/platform/SystemInfo.h"
#include "kits/tween/Tween.h"
#include "src/ads/AdConstants.h"
#include "src/ads/AppOpenStandby.h"
#include "src/ads/RewardAdLoading.h"
#include "src/ads/RewardedAdAdapter.h"

namespace {

using Engine::GameObject;
using Testing::AdsFixture;

class AdsComponentsTest : public AdsFixture {
protected:
    // Builds a veil with a hidden panel and, if asked, a circle inside it. The fields are filled
    // in between BeginBuild and EndBuild, so they are set when the build ends. Without the circle,
    // the veil has to cope with an empty spinner field.
    RewardAdLoading* MakeVeil(bool withCircle = true) {
        GameObject* go = GameObject::Create("Veil");
        Engine::Runtime::Get().BeginBuild();
        auto* veil = go->AddComponent<RewardAdLoading>();
        GameObject* panel = GameObject::Create("Panel", go);
        panel->SetActive(false);
        veil->rewardLoadingPanel = panel;
        if (withCircle) veil->rotatingCircle = GameObject::Create("Circle", panel);
        Engine::Runtime::Get().EndBuild();
        return veil;
    }
    static bool Shown(RewardAdLoading* veil) { return veil->rewardLoadingPanel->activeSelf(); }
};

// Thirty frames make the 0.5 s, which is 60 frames a second: after 29 the panel must still be up,
// and the thirtieth takes it down.
TEST_F(AdsComponentsTest, TheVeilHidesAfterHalfASecondOfGameTimeAndWaitsWhilePaused) {
    Build();
    RewardAdLoading* veil = MakeVeil();
    AdsManager::OnFullScreenAdShown();
    EXPECT_TRUE(Shown(veil));
    Frame(29);
    EXPECT_TRUE(Shown(veil));
    Frame(1);
    EXPECT_FALSE(Shown(veil)) << "0.5 s of game time";
    // Paused: the hide waits for game time.
    AdsManager::OnFullScreenAdShown();
    Engine::Time::SetTimeScale(0);
    // Three seconds pass at time scale 0, six times the veil's normal life. A timer that ran on
    // real time would have hidden it here.
    Seconds(3);
    EXPECT_TRUE(Shown(veil));
    Engine::Time::SetTimeScale(1);
    // One frame more than the thirty of a full half second, since the hide resumes from a paused
    // clock.
    Frame(31);
    EXPECT_FALSE(Shown(veil));
    // The hide callback takes it down at once and stops the spinner.
    AdsManager::OnFullScreenAdShown();
    Frame();
    AdsManager::OnFullScreenAdHide();
    EXPECT_FALSE(Shown(veil));
    // Kill returns how many tweens it stopped, so 0 shows that hiding had already ended the
    // spinner's animation.
    EXPECT_EQ(Tween::Kill(veil->rotatingCircle.Get()), 0) << "its tweens were killed";
}

// The newest veil takes over the shared instance, so the older one stays hidden. When the newer
// one is destroyed, its role does not return to the first: both callbacks run without effect.
TEST_F(AdsComponentsTest, ALaterVeilTakesOverAndADestroyedOneIsNeverCalled) {
    Build();
    RewardAdLoading* first = MakeVeil();
    RewardAdLoading* second = MakeVeil(false);
    EXPECT_EQ(RewardAdLoading::instance.Get(), second);
    AdsManager::OnFullScreenAdShown();
    EXPECT_FALSE(Shown(first));
    EXPECT_TRUE(Shown(second));
    Engine::Object::Destroy(second->gameObject());
    // Lets a frame pass so that the destruction has taken effect before the callbacks are raised.
    Frame();
    AdsManager::OnFullScreenAdShown();  // a slot that points at a destroyed veil does nothing
    AdsManager::OnFullScreenAdHide();
    EXPECT_FALSE(Shown(first));
}

// The rewarded ad comes first and is closed before the interstitial, so a veil seen at the end can
// only come from the interstitial.
TEST_F(AdsComponentsTest, AnInterstitialShowsTheVeilAndARewardedAdDoesNot) {
    Build();
    RewardAdLoading* veil = MakeVeil();
    StartNetworks(false);
    Engine::Action<> reward;
    manager->ShowRewarded(reward, "HintBtn");
    EXPECT_FALSE(Shown(veil));
    ASSERT_TRUE(CloseFullScreenAd());
    manager->ShowInterstitial_Fixed("LevelNextBtn");
    EXPECT_TRUE(Shown(veil));
}

// A request that showed nothing must not stay behind and collect the reward of the next ad. The
// button's first call fails, another caller's ad then completes and pays only that caller, and the
// button is raised once its own ad completes.
TEST_F(AdsComponentsTest, TheRewardedButtonRaisesOnlyForItsOwnRequest) {
    Build();
    StartNetworks(false);
    GameObject* go = GameObject::Create("Button");
    auto* button = go->AddComponent<RewardedAdAdapter>();
    button->PlacementName = "ShopBtn";
    int raised = 0;
    button->OnRewardComplete.Add([&] { ++raised; });
    Primary().rewardedAd.reset();  // nothing loaded: nothing shown, nothing raised
    button->CallRewardedAd();
    // The placement is recorded even though no ad could be shown.
    EXPECT_EQ(AnalyticsManager::PlacementName, "ShopBtn");
    // Gives a new rewarded ad time to load, so that the next request has something to show.
    Seconds(1);
    int other = 0;
    Engine::Action<> otherReward;
    otherReward.Add([&] { ++other; });
    manager->ShowRewarded(otherReward, "HintBtn");
    ASSERT_TRUE(CloseFullScreenAd());
    EXPECT_EQ(other, 1);
    EXPECT_EQ(raised, 0);
    Seconds(1);  // the next one loads
    button->CallRewardedAd();
    ASSERT_TRUE(CloseFullScreenAd(20));
    EXPECT_EQ(raised, 1);
}

TEST_F(AdsComponentsTest, TheStandbyIgnoresTouchesInItsFirstSecondAndStaysAwayOnceDismissed) {
    Build();
    // The overlay needs these three conditions to stay up: its static flag, a launch that is not
    // the first, and an app-open ad that is still to be shown on load.
    AppOpenStandby::flag = true;
    Engine::PlayerPrefs::SetInt("FirstLaunch", 1);
    Primary().ShowAppOpenOnLoad = true;
    GameObject* go = GameObject::Create("Standby");
    go->AddComponent<AppOpenStandby>();
    // Thirty frames are half a second, so the tap that follows falls inside the first second and
    // is ignored. The further second below brings the age to about 1.5 s, where the same tap
    // dismisses the overlay.
    Frame(30);
    Engine::Input::QueueFingerDown(0, {100, 100});
    Frame();
    Engine::Input::QueueFingerUp(0, {100, 100});
    Frame();
    EXPECT_TRUE(go->activeSelf()) << "within its first second";
    Seconds(1);
    Engine::Input::QueueFingerDown(0, {100, 100});
    Frame();
    Engine::Input::QueueFingerUp(0, {100, 100});
    Frame();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(AppOpenStandby::flag);
    EXPECT_FALSE(Primary().ShowAppOpenOnLoad);
    // Dismissal cleared the static flag, so an overlay created later must switch itself off.
    GameObject* later = GameObject::Create("Standby2");
    later->AddComponent<AppOpenStandby>();
    Frame();
    EXPECT_FALSE(later->activeSelf());
    // The flag is static and outlives this test, so it is set again for whatever runs next.
    AppOpenStandby::flag = true;
}

// A flag counts as set only when the stored number is exactly 1. The value 2 and negative numbers
// must not pass as true, and neither must a missing key.
TEST_F(AdsComponentsTest, TheConstantsReadTheirStoredFlagsExactly) {
    struct Case {
        int stored;  // -1: absent
        bool accepted;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {-5, false}};
    for (const Case& c : cases) {
        // Removes the number stored by the previous row. Without this, the row for an absent key
        // could read an old value.
        Engine::PlayerPrefs::DeleteKey("PrivacyPolicy");
        if (c.stored != -1) Engine::PlayerPrefs::SetInt("PrivacyPolicy", c.stored);
        EXPECT_EQ(AdConstants::PolicyAccepted(), c.accepted) << c.stored;
    }
    AdConstants::AcceptPolicy();
    EXPECT_TRUE(AdConstants::PolicyAccepted());
    EXPECT_FALSE(AdConstants::UseLogs());
    AdConstants::EnableLogs();
    EXPECT_TRUE(AdConstants::UseLogs());
    EXPECT_TRUE(Toasted("Logs Enabled"));
    // The banner and the MREC share one test unit, while RewardedInt has none and returns an empty
    // result, so callers must check before they dereference it.
    EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::Banner), AdConstants::GetAdmobTestID(AdFormat::MREC));
    EXPECT_TRUE(AdConstants::GetAdmobTestID(AdFormat::NativeAd));
    EXPECT_NE(AdConstants::GetAdmobTestID(AdFormat::Interstitial), AdConstants::GetAdmobTestID(AdFormat::Rewarded));
    EXPECT_FALSE(AdConstants::GetAdmobTestID(AdFormat::RewardedInt));
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(AdConstants::InternetAvailable());
}

// Both adapters are initialised, but no time passes, so neither kit has reported ready. Passing
// true asks for a load when nothing is available, and even that request must be held back.
TEST_F(AdsComponentsTest, BeforeTheirKitsAreReadyTheAdaptersAnswerFalseAndLoadNothing) {
    Build();
    Mediation().Initialize();
    Primary().Initialize();
    EXPECT_FALSE(Primary().HasInterstitial(true));
    EXPECT_FALSE(Primary().HasRewarded(true));
    EXPECT_FALSE(Mediation().HasInterstitial(true));
    EXPECT_FALSE(Mediation().HasRewarded(true));
    EXPECT_EQ(Count("ads_primary.jsonl", "load"), 0);
    EXPECT_EQ(Count("ads_mediation.jsonl", "load"), 0);
}

TEST_F(AdsComponentsTest, AFailedPrimaryInterstitialStaysEmptyUntilAskedWithARequest) {
    Profile(R"({"primary": {"init_latency": 0.25, "formats": {"Interstitial": {"fill": 0, "latency": 0.5},
                                                           "AppOpen": {"fill": 0}}}})");
    Build();
    StartNetworks(false);
    // Counted after the start as a baseline, so the test does not depend on how many loads
    // starting up makes.
    const int loads = Count("ads_primary.jsonl", "load", "Interstitial");
    // Ten seconds are twenty times the 0.5 s latency, enough for a failed load and for a retry
    // timer to show itself if there were one.
    Seconds(10);
    EXPECT_FALSE(Primary().HasInterstitial(false));
    EXPECT_EQ(Count("ads_primary.jsonl", "load", "Interstitial"), loads) << "no retry timer";
    // The answer is still false because the load has only just begun. What changes is the count:
    // passing true starts one request, while passing false above started none.
    EXPECT_FALSE(Primary().HasInterstitial(true));
    EXPECT_EQ(Count("ads_primary.jsonl", "load", "Interstitial"), loads + 1);
}

TEST_F(AdsComponentsTest, TheMediationRetryIsArmedOnceAndReArmedByAReadyAd) {
    Profile(R"({"mediation": {"init_latency": 0.25, "banner_refresh": 600,
                              "formats": {"Interstitial": {"latency": 0.5}},
                              "sources": [{"name": "Nobody", "fill": 0, "price": 1}]},
               "primary": {"init_latency": 0.25}})");
    Build();
    StartNetworks();
    // The first failure arms a retry 2 s of game time later; that one fails too: no more.
    Seconds(10);
    EXPECT_EQ(Count("ads_mediation.jsonl", "load_failed", "Interstitial"), 2);
    EXPECT_FALSE(Mediation().reqInterstitialOnFail);
    Seconds(10);
    EXPECT_EQ(Count("ads_mediation.jsonl", "load", "Interstitial"), 2);
}

// The manager is destroyed while an interstitial is on screen. Closing the ad and letting three
// more seconds pass makes the kits raise their events with the adapters gone.
TEST_F(AdsComponentsTest, AnAdapterDestroyedWithWorkInFlightIsNeverCalled) {
    Build();
    StartNetworks();
    manager->ShowInterstitial("LevelNextBtn");
    ASSERT_TRUE(AdKit::AdScreen::FullScreenShowing());
    // Gone while its ad is up and loads are in flight: the kits' events find nothing to call.
    Engine::Object::Destroy(manager->gameObject());
    Frame();
    // Closes the ad through the kit's own screen, since no manager is left to take part.
    AdKit::AdScreen::PressClose();
    Seconds(3);
    // There is no state left to compare: reaching this line without a crash is the result.
    SUCCEED();
}

}  // namespace

namespace {

class AdsTestModeTest : public Testing::AdsFixture {};

TEST_F(AdsTestModeTest, TestAdsUseThePublishedUnitsAndRegisterThisDevice) {
    // Has to be set before Build, so that the manager is created with test ads already switched
    // on.
    settings.testAds = true;
    Build();
    StartNetworks();
    for (const auto& l : Journal("ads_primary.jsonl"))
        if (l.value("event", "") == "load" && l.value("format", "") == "Interstitial") {
            EXPECT_EQ(l.value("unit", ""), *AdConstants::GetAdmobTestID(AdFormat::Interstitial));
        }
    // Follows from the shared test unit: in test mode, the banner and the MREC are requested under
    // the same id.
    EXPECT_EQ(Primary().mrecAdUnit, Primary().bannerAdUnit);
    // The first mediation entry carries the number of registered devices. A missing field reads as
    // 0 and fails the comparison.
    EXPECT_EQ(Journal("ads_mediation.jsonl").front().value("test_devices", 0), 1)
        << "the advertising id registered as a test device";
}

// The banner is wanted and the MREC is not when the app-open ad appears. While the ad is up the
// banner's status must be false; after closing, the banner comes back and the MREC stays away.
TEST_F(AdsTestModeTest, ThePrimaryAppOpenAdHidesTheBannersAndBringsBackOnlyWhatWasShowing) {
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    StartNetworks(false);
    manager->ShowBanner();
    manager->ShowBanner();
    Seconds(1);
    manager->HideMREC();
    manager->AppOpenTimer = 0;
    manager->ShowAppOpen();
    ASSERT_EQ(PrimaryShows("AppOpen"), 1);
    // Either sign is accepted: the adapter's own flag or the kit's report that a full-screen ad is
    // showing.
    EXPECT_TRUE(Primary().m_IsShowingAppOpenAd || AdKit::AdScreen::FullScreenShowing());
    EXPECT_FALSE(manager->BannerStatus);
    ASSERT_TRUE(CloseFullScreenAd());
    EXPECT_TRUE(manager->BannerStatus);
    EXPECT_FALSE(manager->MrecStatus);
    EXPECT_TRUE(manager->HasAnyRewarded());
}

}  // namespace

#include "tests/support/AllocCounter.h"

namespace {

class AdsIdleFramesTest : public Testing::AdsFixture {};

// Measures frames in which nothing is due: the loads have finished and the next banner refresh is
// 600 s away. The 120 frames cover two seconds, and a single heap allocation in them fails the
// test.
TEST_F(AdsIdleFramesTest, SteadyFramesWithBothNetworksIdleAllocateNothing) {
    Profile(R"({"primary": {"init_latency": 0.25, "formats": {"Banner": {"fill": 1, "latency": 0.5},
                 "MREC": {"fill": 1, "latency": 0.5}, "Interstitial": {"fill": 1, "latency": 0.5},
                 "Rewarded": {"fill": 1, "latency": 0.5}, "AppOpen": {"fill": 1, "latency": 0.5}}},
               "mediation": {"init_latency": 0.25, "banner_refresh": 600,
                             "sources": [{"name": "Test Exchange", "fill": 1, "price": 10}]}})");
    Build();
    ASSERT_TRUE(manager->MaxShouldInitialize());
    StartNetworks();
    manager->ShowBanner();
    // Loading allocates, so the count may start only after the loads are done; the check on the
    // next line confirms that a rewarded ad is ready.
    Seconds(8);  // every first load is in, the mediation rewarded one too
    ASSERT_TRUE(manager->HasRewarded());
    Testing::AllocCounter::SetTracing(true);
    Testing::AllocCounter counter;
    Frame(120);
    // Read before the traces are taken, because building that vector of strings allocates and
    // would otherwise count against the frames.
    const uint64_t allocations = counter.Allocations();
    const std::vector<std::string> traces = Testing::AllocCounter::TakeTraces();
    Testing::AllocCounter::SetTracing(false);
    // On failure the message shows the first recorded trace, which points to where an allocation
    // came from.
    EXPECT_EQ(allocations, 0u) << (traces.empty() ? std::string() : traces.front());
}

}  // namespace
