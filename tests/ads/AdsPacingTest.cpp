// Interstitial pacing, rewarded ads and the pending reward, against both simulated networks.
#include "tests/ads/AdsFixture.h"

#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "src/ads/AdConstants.h"

namespace {

using Testing::AdsFixture;

// Checks when the ads manager lets an interstitial through and what becomes of a reward callback,
// with the simulated networks answering. SetUp builds the manager with the first-ad cool-down
// already over; tests that need loaded ads then call StartNetworks themselves. Requests go to the
// manager, and results are read back from the kits' journals, from the manager's timers, which
// hold absolute game times, and from its pending reward. A second fixture at the end leaves
// building to its test, which swaps the profile first.
class AdsPacingTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Build();
    }
    // Adds up both networks, so a check that nothing was shown holds whichever of them would have
    // served the ad.
    int Interstitials() const { return PrimaryShows("Interstitial") + MediationShows("Interstitial"); }
};

TEST_F(AdsPacingTest, TwoRequestsFiveSecondsApartShowOneAndLeaveTheTimersAlone) {
    StartNetworks();
    manager->ShowInterstitial("LevelNextBtn");
    EXPECT_EQ(MediationShows("Interstitial"), 1) << "the mediation network is asked first";
    EXPECT_EQ(PrimaryShows("Interstitial"), 0);
    // A show moves both deadlines: with the default settings at level 1 the next interstitial is
    // due 20 seconds from now and the next app-open ad 5 seconds from now.
    const float interstitialTimer = manager->InterstitialTimer, appOpenTimer = manager->AppOpenTimer;
    EXPECT_NEAR(interstitialTimer, Engine::Time::time() + 20, 1e-3);
    EXPECT_NEAR(appOpenTimer, Engine::Time::time() + 5, 1e-3);
    ASSERT_TRUE(CloseFullScreenAd());
    Seconds(5);
    // At most about six of the 20 seconds have passed, so this request is refused. The timers are
    // compared exactly because a refusal must not push them back; otherwise repeated requests
    // could hold ads off for good.
    manager->ShowInterstitial("LevelNextBtn");
    Frame();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(manager->InterstitialTimer, interstitialTimer);
    EXPECT_EQ(manager->AppOpenTimer, appOpenTimer);
}

TEST_F(AdsPacingTest, TheIntervalSwitchesAtTheLevelForMoreAds) {
    AppConstants::InGameAdTimer = 20;
    AppConstants::InGameAdTimerAfterMoreAdsFlag = 8;
    AppConstants::levelNumToShowMoreAds = 5;
    struct Case {
        int level;
        float interval;
    } cases[] = {{1, 20}, {4, 20}, {5, 8}, {9, 8}};
    // The levels sit on both sides of the threshold: 4 is the last with the long interval and 5
    // already gets the short one, so at level 5 the timer lands 8 seconds ahead. No network is
    // started, since only the timer arithmetic is tested.
    for (const Case& c : cases) {
        GameManager::currentLevelIndex = c.level;
        manager->ExtendInterstitialTime();
        EXPECT_NEAR(manager->InterstitialTimer - Engine::Time::time(), c.interval, 1e-4) << "level " << c.level;
    }
}

TEST_F(AdsPacingTest, AnInterstitialThreeSecondsAfterARewardedAdIsNotShownNorRemembered) {
    StartNetworks(false);  // the primary network alone
    int rewards = 0;
    Engine::Action<> reward;
    reward.Add([&] { ++rewards; });
    ASSERT_TRUE(manager->HasRewarded());
    manager->ShowRewarded(reward, "HintBtn");
    EXPECT_EQ(PrimaryShows("Rewarded"), 1);
    Seconds(3);
    // The rewarded ad is still open, because the profile closes full-screen ads on a tap and
    // nothing has tapped yet. Its two seconds are over, so the reward is due once it is closed.
    manager->ShowInterstitial("LevelNextBtn");
    Frame();
    EXPECT_EQ(Interstitials(), 0);
    ASSERT_TRUE(CloseFullScreenAd());
    EXPECT_EQ(rewards, 1);
    // Nothing was queued: once the interval is over, nothing shows without a new request.
    Seconds(25);
    EXPECT_EQ(Interstitials(), 0);
}

TEST_F(AdsPacingTest, FixedShowsIgnoreTheTimerAndTheCoolDown) {
    StartNetworks(false);
    coolDown->StartShowingAd = false;
    // Both brakes are on at once, the cool-down and a deadline 100 seconds away. The paced call
    // must show nothing and the fixed call must show at once.
    manager->InterstitialTimer = Engine::Time::time() + 100;
    manager->ShowInterstitial("LevelNextBtn");
    Frame();
    EXPECT_EQ(Interstitials(), 0);
    manager->ShowInterstitial_Fixed("LevelNextBtn");
    EXPECT_EQ(PrimaryShows("Interstitial"), 1);
    EXPECT_EQ(manager->InterstitialType(), AdFormat::Interstitial);
}

TEST_F(AdsPacingTest, TheRewardOverloadsIgnoreTheIntervalButNotTheCoolDown) {
    StartNetworks(false);
    int rewards = 0;
    Engine::Action<> reward;
    reward.Add([&] { ++rewards; });
    manager->InterstitialTimer = Engine::Time::time() + 100;
    coolDown->StartShowingAd = false;
    manager->ShowInterstitial(reward, "TestAds");
    Frame();
    EXPECT_EQ(Interstitials(), 0) << "the cool-down still holds it back";
    EXPECT_EQ(manager->InterstitialTimer, 0) << "the interval no longer does";
    // The type follows the pending reward, not what was shown: it already changes although the
    // cool-down blocked this ad.
    EXPECT_EQ(manager->InterstitialType(), AdFormat::RewardedInt);
    coolDown->StartShowingAd = true;
    // The first call set the timer to zero, so it is moved ahead again; without that the second
    // call would not prove that the interval is ignored.
    manager->InterstitialTimer = Engine::Time::time() + 100;
    manager->ShowInterstitial(reward, "TestAds");
    EXPECT_EQ(PrimaryShows("Interstitial"), 1);
    ASSERT_TRUE(CloseFullScreenAd());
    EXPECT_EQ(rewards, 0) << "an interstitial grants no reward; it stays pending";
    EXPECT_EQ(manager->InterstitialType(), AdFormat::RewardedInt);
    // The plain overload clears it.
    manager->ShowInterstitial_Fixed("LevelNextBtn");
    EXPECT_EQ(manager->InterstitialType(), AdFormat::Interstitial);
}

TEST_F(AdsPacingTest, WithoutACoolDownComponentNoPacedInterstitialShows) {
    StartNetworks(false);
    // The pointer belongs to a component of the object destroyed here, so the test must not use it
    // afterwards. An interstitial is loaded by now, which leaves the absent component as the
    // reason for the refusal.
    Engine::Object::Destroy(coolDown->gameObject());
    Frame();
    manager->ShowInterstitial("LevelNextBtn");
    Frame();
    EXPECT_FALSE(manager->HasIntersitialOnTimer());
    EXPECT_EQ(Interstitials(), 0);
}

TEST_F(AdsPacingTest, NothingLoadedShowsNothingAndStartsLoads) {
    // Fill 0 makes loads fail on both networks. The profile is swapped before the networks start,
    // so their very first loads already come back empty.
    Profile(R"({"primary": {"init_latency": 0.25, "formats": {"Interstitial": {"fill": 0, "latency": 0.5}}},
               "mediation": {"init_latency": 0.25, "sources": [{"name": "Nobody", "fill": 0, "price": 1}]}})");
    StartNetworks();
    const int loadsBefore = Count("ads_primary.jsonl", "load", "Interstitial");
    const float timer = manager->InterstitialTimer;
    manager->ShowInterstitial("LevelNextBtn");
    Frame();
    EXPECT_EQ(Interstitials(), 0);
    // A request that shows nothing must not use up the interval, yet it does start exactly one new
    // primary load.
    EXPECT_EQ(manager->InterstitialTimer, timer);
    EXPECT_EQ(Count("ads_primary.jsonl", "load", "Interstitial"), loadsBefore + 1);
    EXPECT_FALSE(manager->HasInterstitial());
}

TEST_F(AdsPacingTest, APendingRewardIsReplacedByALaterRequest) {
    StartNetworks(false);
    int first = 0, second = 0;
    Engine::Action<> a, b;
    a.Add([&] { ++first; });
    b.Add([&] { ++second; });
    // No rewarded ad: nothing is shown and the callback stays pending.
    Primary().rewardedAd.reset();
    ASSERT_FALSE(Primary().HasRewarded(false));
    manager->ShowRewarded(a, "SkipLevel");
    EXPECT_FALSE(manager->OnRewardComplete.empty());
    Seconds(1);  // the request above started a load
    ASSERT_TRUE(manager->HasRewarded());
    // The new callback takes the place of the old one instead of joining it, so one finished ad
    // pays out once, to the latest request. Granting then empties the pending slot.
    manager->ShowRewarded(b, "HintBtn");
    ASSERT_TRUE(CloseFullScreenAd());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(manager->OnRewardComplete.empty());
    EXPECT_EQ(AnalyticsManager::PlacementName, "HintBtn");
}

TEST_F(AdsPacingTest, RewardedOfflineShowsTheToastAndKeepsThePendingReward) {
    StartNetworks();
    int first = 0;
    Engine::Action<> a;
    a.Add([&] { ++first; });
    manager->OnRewardComplete = a;
    AnalyticsManager::PlacementName = "LevelNextBtn";
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    Engine::Action<> b;
    manager->ShowRewarded(b, "HintBtn");
    EXPECT_TRUE(Toasted("Sorry, No Internet Connection!"));
    EXPECT_EQ(AnalyticsManager::PlacementName, "LevelNextBtn");
    // The one handler left is the earlier one. The new action has no handlers, so a replacement
    // would have made the count zero.
    EXPECT_EQ(manager->OnRewardComplete.Count(), 1u);
    EXPECT_EQ(PrimaryShows("Rewarded") + MediationShows("Rewarded"), 0);
}

TEST_F(AdsPacingTest, TheMediationRewardedAdWaitsFiveSecondsAndGrantsThroughTheDispatcher) {
    StartNetworks();
    // The primary network has one loaded already; the mediation network's first load is due
    // five seconds of game time after its kit was ready.
    EXPECT_FALSE(Mediation().HasRewarded(false));
    // StartNetworks ran one second, so this reaches second 6. The load starts at about 0.25 + 5 =
    // 5.25 and fills half a second later, at 5.75.
    Seconds(5);
    ASSERT_TRUE(Mediation().HasRewarded(false));
    int rewards = 0;
    Engine::Action<> reward;
    reward.Add([&] { ++rewards; });
    bool shownRaised = false;
    // The callback is static and captures a local by reference; the fixture's TearDown clears it
    // before another test can call it.
    AdsManager::OnFullScreenAdShown = [&] { shownRaised = true; };
    manager->ShowRewarded(reward, "SkipLevel");
    EXPECT_EQ(MediationShows("Rewarded"), 1);
    ASSERT_TRUE(CloseFullScreenAd());
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(shownRaised) << "rewarded ads raise no full-screen callback";
}

}  // namespace

namespace {

// A primary rewarded load that finds no fill is not retried by the network itself; the game's
// no-video path asks again, so a later tap finds a video. Without that request no further load
// ever starts.
class AdsRewardedRetryTest : public Testing::AdsFixture {};

TEST_F(AdsRewardedRetryTest, ANoFillAtStartIsLoadedAgainWhenTheGameFindsNoVideo) {
    Profile(R"({"primary": {"init_latency": 0.25, "formats": {"Banner": {"fill": 1, "latency": 0.5},
                 "MREC": {"fill": 1, "latency": 0.5}, "Interstitial": {"fill": 1, "latency": 0.5},
                 "Rewarded": {"fill": 0, "latency": 0.5}, "AppOpen": {"fill": 1, "latency": 0.5}}}})");
    Build();
    StartNetworks(false);
    Seconds(2);
    ASSERT_FALSE(manager->HasRewarded());
    // Taken after three seconds in total, when the first load has long failed (0.25 s start-up
    // plus 0.5 s latency), so later counts show just the loads that follow.
    const int loads = Count("ads_primary.jsonl", "load", "Rewarded");
    ASSERT_GE(loads, 1);
    ASSERT_GE(Count("ads_primary.jsonl", "load_failed", "Rewarded"), 1);
    Seconds(10);
    EXPECT_EQ(Count("ads_primary.jsonl", "load", "Rewarded"), loads) << "the network does not retry by itself";
    manager->RequestRewarded();
    Seconds(2);
    // Exactly one more: the request starts a single load, and its failure does not set off
    // another.
    EXPECT_EQ(Count("ads_primary.jsonl", "load", "Rewarded"), loads + 1);
    EXPECT_FALSE(manager->HasRewarded()) << "asking loads; it does not invent a video";
}

}  // namespace
