// Banners and the MREC: priority, fallback between the networks, hide and resume, reposition.
#include "tests/ads/AdsFixture.h"

#include "engine/platform/SystemInfo.h"

namespace {

using Testing::AdsFixture;

class AdsBannerTest : public AdsFixture {
protected:
    bool PrimaryBannerVisible() {
        return Primary().bannerView && !Primary().bannerView->IsDestroyed() && LastBannerEvent("ads_primary.jsonl") == "banner_show";
    }
    // The last banner_show / banner_hide of the banner format in a journal.
    std::string LastBannerEvent(const std::string& journal, const std::string& format = "Banner") {
        // Stays empty when the journal holds neither event for the format. An expectation of a
        // show or a hide therefore fails if nothing happened, while an expectation of "not hidden"
        // accepts it.
        std::string last;
        for (const auto& l : Journal(journal)) {
            const std::string e = l.value("event", "");
            if (l.value("format", "") == format && (e == "banner_show" || e == "banner_hide")) last = e;
        }
        return last;
    }
    // Started with the mediation banner's refresh far away, so a test sees one load of it.
    void StartSlowMediationBanner(double bannerLatency) {
        // The profile is split around the latency so that a test can choose how long the mediation
        // banner takes. The primary banner always loads after 0.5 s, and the 600 s refresh lies
        // far beyond any wait here.
        Profile(std::string(R"({"primary": {"init_latency": 0.25, "formats": {"Banner": {"fill": 1, "latency": 0.5},
                                 "MREC": {"fill": 1, "latency": 0.5}, "AppOpen": {"fill": 0}}},
                   "mediation": {"init_latency": 0.25, "banner_refresh": 600,
                                 "formats": {"Banner": {"latency": )") +
                std::to_string(bannerLatency) + R"(}},
                                 "sources": [{"name": "Test Exchange", "fill": 1, "price": 10}]}})");
    }
};

// The mediation banner needs 3 s and the primary one 0.5 s. One second after the show, only the
// primary has loaded; 2.5 s later the total of 3.5 s has passed the mediation's latency and the
// two must have swapped.
TEST_F(AdsBannerTest, MediationPreferredThePrimaryStandsInUntilTheMediationBannerLoads) {
    StartSlowMediationBanner(3.0);
    Build();
    ASSERT_TRUE(manager->MaxShouldInitialize());  // installs the fallback routines
    StartNetworks();
    ASSERT_TRUE(Mediation().bannerCreated);
    ASSERT_FALSE(Mediation().bannerLoaded);
    manager->ShowBanner();
    Seconds(1);
    EXPECT_TRUE(Primary().bannerLoaded);
    // Compares against a hide instead of expecting a show, because a newly created view appears
    // without a banner_show event in the journal.
    EXPECT_NE(LastBannerEvent("ads_primary.jsonl"), "banner_hide") << "the primary banner stands in (a new view shows)";
    Seconds(2.5);
    ASSERT_TRUE(Mediation().bannerLoaded);
    EXPECT_EQ(LastBannerEvent("ads_primary.jsonl"), "banner_hide");
    EXPECT_EQ(LastBannerEvent("ads_mediation.jsonl"), "banner_show");
}

// The single mediation source has fill 0, so its banner fails to load. No ShowBanner call is made,
// so the failure must not bring in the primary banner as a replacement: a fallback applies only to
// a banner that is wanted.
TEST_F(AdsBannerTest, AMediationFailureWhileNotWantedHidesBoth) {
    Profile(R"({"primary": {"init_latency": 0.25, "formats": {"AppOpen": {"fill": 0}}},
               "mediation": {"init_latency": 0.25, "banner_refresh": 600,
                             "sources": [{"name": "Nobody", "fill": 0, "price": 1}]}})");
    Build();
    ASSERT_TRUE(manager->MaxShouldInitialize());
    StartNetworks();
    Seconds(2);
    EXPECT_FALSE(manager->BannerStatus);
    EXPECT_EQ(LastBannerEvent("ads_mediation.jsonl"), "banner_hide");
    EXPECT_EQ(Count("ads_primary.jsonl", "banner_show", "Banner"), 0);
}

TEST_F(AdsBannerTest, PrimaryPreferredRequestsItsBannerAndLetsTheMediationStandIn) {
    AdsRemoteSettings remote;
    remote.SetBannerPriorityOnAdmob = true;
    Remote(remote);
    StartSlowMediationBanner(0.5);
    Build();
    ASSERT_TRUE(manager->MaxShouldInitialize());
    StartNetworks();
    ASSERT_FALSE(Primary().bannerCreated);
    manager->ShowBanner();
    EXPECT_TRUE(Primary().bannerCreated) << "RequestBanner";
    // No time has passed since ShowBanner, so the primary banner is created but still loading. The
    // mediation banner has to fill that gap at once.
    EXPECT_EQ(LastBannerEvent("ads_mediation.jsonl"), "banner_show") << "the mediation banner meanwhile";
    // One second covers the primary banner's 0.5 s latency, so its load event arrives and hands
    // the place over.
    Seconds(1);
    // The primary banner loaded: the preferred network takes over.
    EXPECT_EQ(LastBannerEvent("ads_mediation.jsonl"), "banner_hide");
    EXPECT_EQ(LastBannerEvent("ads_primary.jsonl"), "banner_show");
}

// With no mediation to stand in, the first ShowBanner merely requests the primary banner. The load
// then ends in a hide because no wish was recorded, and the second call finds a loaded banner that
// it can show.
TEST_F(AdsBannerTest, PrimaryAloneItsFirstBannerLoadsHiddenAndTheNextShowShowsIt) {
    AdsRemoteSettings remote;
    remote.SetBannerPriorityOnAdmob = true;
    Remote(remote);
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    // The reported memory size of 2048 makes this answer false, which keeps the mediation out.
    // Other tests in this file set the same size before starting the primary network alone.
    ASSERT_FALSE(manager->MaxShouldInitialize());
    StartNetworks(false);
    manager->ShowBanner();
    Seconds(1);
    EXPECT_TRUE(Primary().bannerLoaded);
    EXPECT_EQ(LastBannerEvent("ads_primary.jsonl"), "banner_hide") << "RequestBanner records no wish";
    manager->ShowBanner();
    EXPECT_EQ(LastBannerEvent("ads_primary.jsonl"), "banner_show");
}

// Covers two moments at which a wish can change: before the network is ready and while the banner
// is loading. In both, the wish must survive until the banner can follow it.
TEST_F(AdsBannerTest, ABannerWantedBeforeThePrimaryIsReadyIsRequestedWhenItIs) {
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    manager->ShowBanner();
    EXPECT_FALSE(Primary().bannerCreated);
    StartNetworks(false);
    EXPECT_TRUE(Primary().bannerCreated);
    // Exactly one load: the remembered wish leads to a request when the network becomes ready, and
    // that request is not repeated.
    EXPECT_EQ(Count("ads_primary.jsonl", "load", "Banner"), 1);
    // Hidden before it loads: it stays hidden, and counts as loaded.
    TearDown();
    // Called by hand to give the second half a new fixture, with no banner or journal entries left
    // over from the first half.
    SetUp();
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    StartNetworks(false);
    manager->ShowBanner();
    // The hide follows the show with no time in between, so the load is still running. When it
    // finishes, the latest wish counts and not the one that started it.
    manager->HideBanner();
    Seconds(1);
    EXPECT_TRUE(Primary().bannerLoaded);
    EXPECT_EQ(LastBannerEvent("ads_primary.jsonl"), "banner_hide");
}

TEST_F(AdsBannerTest, HideAndResumeAroundAFullScreenInterruption) {
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    StartNetworks(false);
    // Resuming without an earlier hide must change nothing, or closing an interruption could bring
    // up a banner nobody asked for.
    manager->ResumeAllBanners();
    EXPECT_FALSE(manager->BannerStatus) << "nothing was hidden, nothing is resumed";
    // A call that only requests the banner records no wish to show it. The second call makes sure
    // there is one for HideAllBanners to remember.
    manager->ShowBanner();
    manager->ShowBanner();
    Seconds(1);
    // Hiding stores which of the two were wanted before it clears their status. Resuming reads
    // that memory, so the banner returns and the MREC does not.
    manager->HideAllBanners();
    EXPECT_TRUE(manager->BannerWasActive);
    EXPECT_FALSE(manager->MrecWasActive);
    EXPECT_FALSE(manager->BannerStatus);
    manager->ResumeAllBanners();
    EXPECT_TRUE(manager->BannerStatus);
    EXPECT_FALSE(manager->MrecStatus) << "the MREC was not wanted and stays hidden";
    EXPECT_EQ(LastBannerEvent("ads_primary.jsonl"), "banner_show");
}

TEST_F(AdsBannerTest, RepositionDestroysOnlyOnAChange) {
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    StartNetworks(false);
    manager->ShowBanner();
    Seconds(1);
    // Bottom and Full are what the banner already has, so the existing view is kept and no destroy
    // is journalled.
    manager->RepositionBanner(PrimaryAds::AdPosition::Bottom, AdsManager::BannerWidth::Full);
    EXPECT_EQ(Count("ads_primary.jsonl", "banner_destroy", "Banner"), 0);
    // The position is the same but the width differs, and that alone is enough to destroy the
    // view. A replacement 320 wide must exist straight away, without another ShowBanner.
    manager->RepositionBanner(PrimaryAds::AdPosition::Bottom, AdsManager::BannerWidth::Half);
    EXPECT_EQ(Count("ads_primary.jsonl", "banner_destroy", "Banner"), 1);
    ASSERT_TRUE(Primary().bannerView);
    EXPECT_EQ(Primary().bannerView->GetSize().width, 320);
    // The MREC: a new position destroys it and leaves it unwanted until the next show.
    manager->ShowMREC();
    Seconds(1);
    manager->RepositionMREC(PrimaryAds::AdPosition::Center);
    EXPECT_FALSE(manager->MrecStatus);
    EXPECT_FALSE(Primary().mrecView);
    manager->ShowMREC();
    ASSERT_TRUE(Primary().mrecView);
    EXPECT_EQ(Primary().mrecView->GetPosition(), PrimaryAds::AdPosition::Center);
}

// The wish is set before the networks start. With fill 0 and a latency of 0.5 s, the load has
// failed by the end of the one-second wait, and the failure must remove both the view and the
// wish.
TEST_F(AdsBannerTest, TheMrecLoadsHiddenAtStartAndAFailedOneIsDestroyed) {
    Profile(R"({"primary": {"init_latency": 0.25, "formats": {"MREC": {"fill": 0, "latency": 0.5}}}})");
    Engine::SystemInfo::SetSystemMemorySize(2048);
    Build();
    manager->MrecStatus = true;
    StartNetworks(false);
    Seconds(1);
    EXPECT_FALSE(manager->MrecStatus) << "DestroyMREC cleared the wish";
    EXPECT_FALSE(Primary().mrecView);
}

TEST_F(AdsBannerTest, TheMediationBannerIsCreatedOnceAtTheMappedPositionAndWidth) {
    // Each row pairs a primary position with its mediation counterpart. The last one casts the
    // number 42 to the enum to reach the fallback, which is BottomCenter.
    struct Case {
        PrimaryAds::AdPosition pos;
        MediationAds::BannerPosition expected;
    } cases[] = {{PrimaryAds::AdPosition::Top, MediationAds::BannerPosition::TopCenter},
                 {PrimaryAds::AdPosition::Bottom, MediationAds::BannerPosition::BottomCenter},
                 {PrimaryAds::AdPosition::TopLeft, MediationAds::BannerPosition::TopLeft},
                 {PrimaryAds::AdPosition::BottomRight, MediationAds::BannerPosition::BottomRight},
                 {PrimaryAds::AdPosition::Center, MediationAds::BannerPosition::Centered},
                 {PrimaryAds::AdPosition(42), MediationAds::BannerPosition::BottomCenter}};
    Build();
    for (const Case& c : cases) {
        manager->BannerPos = c.pos;
        EXPECT_EQ(manager->MaxBannerPos(), c.expected) << int(c.pos);
    }
    manager->BannerPos = PrimaryAds::AdPosition::Bottom;
    StartNetworks();
    // The banner already exists after StartNetworks, so these two calls must do nothing: the load
    // count stays at 1. Only after DestroyBanner does the same call create a banner again and
    // raise the count to 2.
    Mediation().InitializeBannerAds();
    Mediation().InitializeBannerAds();
    EXPECT_EQ(Count("ads_mediation.jsonl", "load", "Banner"), 1);
    Mediation().DestroyBanner();
    manager->BannerSize = AdsManager::BannerWidth::Half;
    Mediation().InitializeBannerAds();
    EXPECT_EQ(Count("ads_mediation.jsonl", "load", "Banner"), 2);
}

}  // namespace
