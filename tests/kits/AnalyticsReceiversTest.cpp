// The four analytics receivers: what each writes to its file in the data folder, that every
// line stays one JSON object whatever text it is given, and the back end's dependency check
// on its own thread.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <thread>

#include "kits/analytics/AttributionService.h"
#include "kits/analytics/BackendService.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/analytics/InsightsService.h"
#include "kits/services/ServicesProfile.h"
#include "tests/support/EngineTest.h"
#include "tests/support/JsonLines.h"

namespace fs = std::filesystem;
using Analytics::AttributionService;
using Analytics::BackendService;
using Analytics::GameAnalyticsService;
using Analytics::InsightsService;
using Testing::ReadJsonLines;

namespace {

// Calls the receivers through their static interfaces, then reads back the JSON lines they add to
// their files in the data folder and compares them with the calls made. The receivers and the
// services profile are static state shared by the whole process, so the fixture resets them around
// each test, after the data folder exists. Lines reads a file in the order it was written, which
// lets tests match line numbers to calls. Dependency checks and paid impressions also cross
// threads, so those tests drive frames or join a thread before they look at results.
class AnalyticsReceiversTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();  // a private data folder: the receivers' files land there
        Services::ServicesProfile::Clear();
        BackendService::Reset();
        AttributionService::Reset();
        InsightsService::Reset();
        GameAnalyticsService::Reset();
    }
    // Resetting here drops a dependency check still under way and forgets handlers before the
    // engine goes down, and clearing the profile keeps one test's latency or status from reaching
    // the next.
    void TearDown() override {
        BackendService::Reset();
        GameAnalyticsService::Reset();
        Services::ServicesProfile::Clear();
        EngineTest::TearDown();
    }
    std::vector<nlohmann::json> Lines(const char* fileName) { return ReadJsonLines((dataDir / fileName).string()); }
    // Takes only the value of the "analytics" key: "{}" becomes {"analytics":{}}. The ASSERT ends
    // this helper alone, so the calling test carries on after a refused profile, with the failure
    // recorded.
    void UseProfile(const std::string& analyticsSection) {
        std::string error;
        ASSERT_TRUE(Services::ServicesProfile::LoadText("{\"analytics\":" + analyticsSection + "}", error)) << error;
    }
};

TEST_F(AnalyticsReceiversTest, BackEndDependencyCheckEndsOnTheKitThreadAfterTheProfileLatency_Thread) {
    struct Case {
        const char* section;
        BackendService::DependencyStatus expected;
        double latency;
    };
    // The empty section pins down the defaults, available after 0.5 s. The zero latency case shows
    // that even then the check is not answered inside the call, since one check must still be
    // pending right after it.
    const Case cases[] = {
        {"{}", BackendService::DependencyStatus::Available, 0.5},
        {R"({"dependencyStatus":"unavailable_missing","dependencyLatency":1.0})",
         BackendService::DependencyStatus::UnavailableMissing, 1.0},
        {R"({"dependencyStatus":"unavailable_update_required","dependencyLatency":0})",
         BackendService::DependencyStatus::UnavailableUpdateRequired, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        BackendService::Reset();
        UseProfile(c.section);
        Frame();
        std::atomic<int> calls{0};
        std::atomic<bool> onKitThread{false};
        BackendService::DependencyStatus got{};
        const auto mainThread = std::this_thread::get_id();
        const double start = rt().realtimeSinceStartup();
        BackendService::CheckAndFixDependenciesAsync([&](BackendService::DependencyStatus status) {
            got = status;
            onKitThread = BackendService::IsKitThread() && std::this_thread::get_id() != mainThread;
            // Counted last on purpose: got is a plain variable written on the kit's thread, and
            // the atomic count publishes it. Once the main thread has read 1, it can read got
            // without a race.
            calls.fetch_add(1);
        });
        EXPECT_EQ(BackendService::PendingChecks(), 1);
        // Each pass proves the callback has not come early, then advances one frame. At 60 frames
        // a second a latency of 0.5 s takes 30 passes, and a latency of 0 takes none. The small
        // tolerance keeps a rounding error in the clock difference from adding a pass.
        while (rt().realtimeSinceStartup() - start < c.latency - 1e-9) {
            EXPECT_EQ(calls.load(), 0) << "at " << rt().realtimeSinceStartup() - start << " s";
            Frame();
        }
        Frame();  // the frame whose real time reaches the latency delivers
        // Read straight after Frame with no waiting, so this depends on Frame letting the kit's
        // thread finish its delivery before it returns. It must stay an ASSERT, as got means
        // nothing until the callback has run.
        ASSERT_EQ(calls.load(), 1);
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(onKitThread);
        EXPECT_EQ(BackendService::PendingChecks(), 0);
    }
    // One line per case, although Reset ran before each of them: resetting the service clears its
    // state in memory but leaves the file as it is.
    const auto checked = Testing::LinesWhere(Lines(BackendService::kFileName), "call", "dependencies_checked");
    ASSERT_EQ(checked.size(), 3u);
    EXPECT_EQ(checked[1]["status"], "unavailable_missing");
}

TEST_F(AnalyticsReceiversTest, BackEndResetDropsACheckThatHasNotEnded_Thread) {
    std::atomic<int> calls{0};
    BackendService::CheckAndFixDependenciesAsync([&](BackendService::DependencyStatus) { calls.fetch_add(1); });
    BackendService::Reset();
    // Two seconds is far beyond the default latency of 0.5 s, so a check that had survived the
    // reset would have ended by now.
    rt().RunFor(2.0);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(BackendService::PendingChecks(), 0);
}

TEST_F(AnalyticsReceiversTest, BackEndCheckOfAnEarlierWorldNeverEndsInALaterOne_Thread) {
    std::atomic<int> calls{0};
    BackendService::CheckAndFixDependenciesAsync([&](BackendService::DependencyStatus) { calls.fetch_add(1); });
    Engine::Runtime::Reset();  // as a test that ends while the check is under way
    // The service itself is not reset here, so the pending check has to be dropped because its
    // world is gone, not because someone cancelled it.
    rt().RunFor(2.0);
    EXPECT_EQ(calls.load(), 0);
    BackendService::CheckAndFixDependenciesAsync([&](BackendService::DependencyStatus) { calls.fetch_add(1); });
    rt().RunFor(2.0);
    // Both callbacks add to the same counter, so a late answer to the first check would make this
    // 2.
    EXPECT_EQ(calls.load(), 1) << "a check of the new world ends as usual";
}

TEST_F(AnalyticsReceiversTest, BackEndWritesTypedParametersInOrderAndTheDoubleExactly) {
    // The division is done in float and then widened, which gives the float nearest to 0.0015 and
    // not the double 0.0015. The extra digits matter: a writer that rounded to a few decimals
    // would fail the bit comparison below.
    const double value = double(1500.0f / 1000000.0f);
    // The level does not filter the file: the calls that follow are still recorded, one line each,
    // which makes four with this one.
    BackendService::SetLogLevel(BackendService::LogLevel::Error);
    BackendService::SetAnalyticsCollectionEnabled(true);
    BackendService::LogEvent("ad_impression", {{"ad_platform", "Admob"},
                                               {"ad_source", "Admob_Native"},
                                               {"ad_unit_name", "Banner_unit"},
                                               {"ad_format", "Admob_Banner"},
                                               {"value", value},
                                               {"currency", "USD"}});
    using T = BackendService::ConsentType;
    using S = BackendService::ConsentStatus;
    BackendService::SetConsent({{T::AdStorage, S::Granted},
                                {T::AnalyticsStorage, S::Denied},
                                {T::AdUserData, S::Granted},
                                {T::AdPersonalization, S::Denied}});

    const auto lines = Lines(BackendService::kFileName);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) {
        EXPECT_TRUE(l.contains("t") && l.contains("rt") && l.contains("frame")) << l.dump();
    }
    EXPECT_EQ(lines[0]["call"], "set_log_level");
    EXPECT_EQ(lines[0]["level"], "error");
    EXPECT_EQ(lines[1]["enabled"], true);
    ASSERT_EQ(lines[2]["event"], "ad_impression");
    const auto& params = lines[2]["params"];
    ASSERT_EQ(params.size(), 6u);
    // The parameters are an array of name and value pairs because order has to survive. As keys of
    // a plain JSON object they would come back sorted, with ad_format ahead of ad_platform.
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(params[i]["name"], names[i]);
    ASSERT_TRUE(params[4]["value"].is_number_float());
    // Comparing bits allows no tolerance, so the number must have been written with enough digits
    // to read back as the very same double.
    EXPECT_EQ(std::bit_cast<uint64_t>(params[4]["value"].get<double>()), std::bit_cast<uint64_t>(value));
    const auto& consent = lines[3]["consent"];
    ASSERT_EQ(consent.size(), 4u);
    EXPECT_EQ(consent[0], (nlohmann::json{{"status", "granted"}, {"type", "ad_storage"}}));
    EXPECT_EQ(consent[3], (nlohmann::json{{"status", "denied"}, {"type", "ad_personalization"}}));
    // Only events are kept in this list; the log level, the collection switch and the consent went
    // to the file alone.
    ASSERT_EQ(BackendService::Logged().size(), 1u);
}

TEST_F(AnalyticsReceiversTest, EveryLineStaysOneJsonObjectWhateverTextItCarries) {
    const std::string awkward[] = {
        R"({"Lev"el":"a\b"})",          // quotes and a backslash from unescaped elements
        "two\nlines\r\tand a \x01 control",  // a line break must not split the record
        "not utf-8: \xff\xfe end",      // repaired, not refused
        "",
    };
    for (const auto& text : awkward) {
        // The same text goes into every free field, names as well as values, because a key or an
        // event name needs escaping just as much as a payload does.
        InsightsService::SendEvent(text, text);
        GameAnalyticsService::NewDesignEvent(text);
        BackendService::LogEvent(text, {{text, text}});
        AttributionService::AdRevenue record(text);
        record.adRevenueUnit = text;
        AttributionService::TrackAdRevenue(record);
    }
    for (const char* file : {InsightsService::kFileName, GameAnalyticsService::kFileName, BackendService::kFileName,
                             AttributionService::kFileName}) {
        SCOPED_TRACE(file);
        // Four texts must give four lines in each file. An unescaped line break would raise the
        // count, and the empty text must still produce a record.
        EXPECT_EQ(Lines(file).size(), std::size(awkward));
    }
    // Valid text comes back exactly as it was given.
    const auto insights = Lines(InsightsService::kFileName);
    // Index 2 is left out because JSON text has to be valid UTF-8, so its stray bytes are replaced
    // on the way to the file and cannot compare equal.
    for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(insights[i]["payload"], awkward[i]);
    EXPECT_EQ(InsightsService::Sent()[2].payload, awkward[2]) << "the in-memory copy is what was sent";
}

TEST_F(AnalyticsReceiversTest, RevenueRecordsLeaveUnsetFieldsOut) {
    InsightsService::AdRevenue banner;
    banner.amount = 0.25;
    banner.currency = "USD";
    banner.adType = InsightsService::AdType::Banner;
    banner.adNetwork = "Admob_Native";
    banner.adUnitId = "unit-1";
    InsightsService::ReportAdRevenue(banner);
    // Copied from the banner so that the two records differ only in their type and placement.
    InsightsService::AdRevenue rewarded = banner;
    rewarded.adType = InsightsService::AdType::Rewarded;
    rewarded.placementName = "hintbtn";
    InsightsService::ReportAdRevenue(rewarded);

    const auto lines = Lines(InsightsService::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["adType"], "banner");
    // An unset field has no key at all, so a reader can tell it from one that was set to an empty
    // string.
    EXPECT_FALSE(lines[0].contains("placementName"));
    EXPECT_EQ(lines[1]["adType"], "rewarded");
    EXPECT_EQ(lines[1]["placementName"], "hintbtn");

    AttributionService::AdRevenue plain("admob_sdk");
    plain.SetRevenue(0.5, "USD");
    AttributionService::TrackAdRevenue(plain);
    const auto attribution = Lines(AttributionService::kFileName);
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["source"], "admob_sdk");
    EXPECT_FALSE(attribution[0].contains("network"));
    EXPECT_FALSE(attribution[0].contains("unit"));
}

TEST_F(AnalyticsReceiversTest, PartnerSharingRecordKeepsItsOptionsAndAnUnspecifiedSwitch) {
    AttributionService::ThirdPartySharing sharing;
    // The three options name the same partner and must gather under one key, where a later call
    // adds to the earlier ones instead of replacing them. The values stay strings, "1" and not 1.
    sharing.AddGranularOption("google_dma", "eea", "1");
    sharing.AddGranularOption("google_dma", "ad_personalization", "0");
    sharing.AddGranularOption("google_dma", "ad_user_data", "0");
    AttributionService::TrackThirdPartySharing(sharing);
    const auto lines = Lines(AttributionService::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["call"], "track_third_party_sharing");
    // Unlike the unset revenue fields, the switch is written as an explicit null. Indexing a const
    // JSON object also requires the key to be there.
    EXPECT_TRUE(lines[0]["enabled"].is_null());
    EXPECT_EQ(lines[0]["granular"],
              (nlohmann::json{{"google_dma", {{"eea", "1"}, {"ad_personalization", "0"}, {"ad_user_data", "0"}}}}));
}

TEST_F(AnalyticsReceiversTest, GameAnalyticsRemoteValuesAreDefaultsUntilTheSourceFeedsThem) {
    std::vector<bool> heard;
    const int id = GameAnalyticsService::AddRemoteConfigsListener([&](bool ready) { heard.push_back(ready); });
    // An update without any values still notifies the listener, with false, and leaves the service
    // not ready, so lookups return the caller's default.
    GameAnalyticsService::RemoteConfigsUpdated();
    EXPECT_FALSE(GameAnalyticsService::IsRemoteConfigsReady());
    EXPECT_EQ(GameAnalyticsService::GetRemoteConfigsValueAsString("FirstAdLaunch", "0"), "0");

    // Feeding values raises the update by itself; that is where the second entry in heard, true,
    // comes from.
    GameAnalyticsService::SetRemoteConfigs({{"FirstAdLaunch", "2"}});
    EXPECT_TRUE(GameAnalyticsService::IsRemoteConfigsReady());
    EXPECT_EQ(GameAnalyticsService::GetRemoteConfigsValueAsString("FirstAdLaunch", "0"), "2");
    EXPECT_EQ(GameAnalyticsService::GetRemoteConfigsValueAsString("Other", "x"), "x");
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    GameAnalyticsService::RemoveRemoteConfigsListener(id);
    GameAnalyticsService::RemoteConfigsUpdated();
    EXPECT_EQ(heard.size(), 2u);
    // The first update, the fed values and the update after the listener left make three: the line
    // is written whether or not anyone listens.
    EXPECT_EQ(Testing::LinesWhere(Lines(GameAnalyticsService::kFileName), "call", "remote_configs_updated").size(), 3u);
}

TEST_F(AnalyticsReceiversTest, GameAnalyticsHearsEveryPaidImpressionOfASubscribedAdUntilReset_Thread) {
    GameAnalyticsService::Initialize();
    GameAnalyticsService::NewDesignEvent("Extras:Ram:4GB");
    GameAnalyticsService::SetCustomDimension01("4GB");
    GameAnalyticsService::SetCustomDimension02("Obtained");
    GameAnalyticsService::PaidHandler paid;
    // The service hands its paid handler to the given function during this call. A real ad would
    // attach it to its paid event; here the test keeps it to fire by hand.
    GameAnalyticsService::SubscribeAdImpressions("banner-unit", "Banner",
                                                 [&](GameAnalyticsService::PaidHandler h) { paid = std::move(h); });
    ASSERT_TRUE(paid);
    std::thread sdk([&] { paid(1500, "USD"); });  // an ad kit pays on its own thread
    // The join makes sure the impression's line is written before the file is read.
    sdk.join();

    const auto lines = Lines(GameAnalyticsService::kFileName);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["call"], "initialize");
    EXPECT_EQ(lines[1]["eventId"], "Extras:Ram:4GB");
    EXPECT_EQ(lines[2]["slot"], 1);
    EXPECT_EQ(lines[3]["value"], "Obtained");
    EXPECT_EQ(lines[4]["unit"], "banner-unit");
    EXPECT_EQ(lines[5]["call"], "ad_impression");
    EXPECT_EQ(lines[5]["micros"], 1500);
    EXPECT_EQ(GameAnalyticsService::CustomDimension(1), "4GB");

    // The test still holds the handler, as an ad that outlives the session would, so calling it
    // must stay possible and simply record nothing.
    GameAnalyticsService::Reset();
    paid(10, "USD");
    EXPECT_TRUE(GameAnalyticsService::Impressions().empty()) << "a handler of the old session stays quiet";
}

}  // namespace
