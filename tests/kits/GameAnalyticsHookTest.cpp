// The game-analytics service's impression hook on real primary-network ads: every paid
// impression of a subscribed view reaches the service's file with the view's unit and kind.
#include <gtest/gtest.h>

#include "kits/analytics/GameAnalyticsService.h"
#include "kits/primary_ads/BannerView.h"
#include "tests/kits/AdKitsFixture.h"
#include "tests/support/JsonLines.h"

using Analytics::GameAnalyticsService;
using namespace PrimaryAds;

namespace {

// Subscribes real banner views to the analytics service, lets the ad kit load and show them, and
// compares the impressions the service recorded with the paid events in the kit's own journal. The
// service is static, so it is reset before and after each test, inside the life of the ad kit's
// fixture.
class GameAnalyticsHookThreadTest : public Testing::AdKitsFixture {
protected:
    void SetUp() override {
        AdKitsFixture::SetUp();
        GameAnalyticsService::Reset();
    }
    void TearDown() override {
        GameAnalyticsService::Reset();
        AdKitsFixture::TearDown();
    }
};

TEST_F(GameAnalyticsHookThreadTest, PaidImpressionsOfSubscribedViewsReachTheService) {
    Frame();
    // Makes the hook run off the main thread, where the service must cope with being called.
    PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(false);  // paid events on the kit's thread
    PrimaryAdsSdk::Initialize([](const InitializationStatus&) {});
    Seconds(2);
    ASSERT_TRUE(PrimaryAdsSdk::IsInitialized());
    // Both views share this unit, so only the format can tell their lines apart.
    const std::string unit = PrimaryAdsSdk::TestAdUnitId(TestUnit::Banner);
    BannerView banner(unit, AdSize::Banner(), AdPosition::Bottom);
    BannerView mrec(unit, AdSize::MediumRectangle(), AdPosition::Top);
    // Subscribed before loading, so that no paid event can come before its handler.
    GameAnalyticsService::SubscribeAdMobImpressions(unit, banner);
    GameAnalyticsService::SubscribeAdMobImpressions(unit, mrec);
    banner.LoadAd(AdRequest());
    mrec.LoadAd(AdRequest());
    Seconds(3);

    const auto impressions = GameAnalyticsService::Impressions();
    ASSERT_EQ(impressions.size(), 2u);
    int paidLines = 0;
    // The comparison adds 1 for each paid line and 0 for others.
    for (const auto& l : Journal(PrimaryAdsSdk::kJournal)) paidLines += l["event"] == "paid";
    EXPECT_EQ(paidLines, 2) << "one hook line per paid event of the kit";
    const auto lines = Testing::LinesWhere(
        Testing::ReadJsonLines((dir / GameAnalyticsService::kFileName).string()), "call", "ad_impression");
    ASSERT_EQ(lines.size(), 2u);
    // A set, because either view may be paid first.
    std::set<std::string> kinds;
    for (const auto& l : lines) {
        kinds.insert(l["format"].get<std::string>());
        EXPECT_EQ(l["unit"], unit);
        EXPECT_GT(l["micros"].get<int64_t>(), 0);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Banner", "MREC"}));
}

}  // namespace
