// The analytics back end's start-up: the dependency check decides, on the back end's own
// thread, whether the back end is used at all; consent reaches it only once it is up; a new
// start clears it until its own check has ended. Every test here uses the kit's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/log/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/analytics/AttributionService.h"
#include "kits/analytics/BackendService.h"
#include "kits/analytics/InsightsService.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"
#include "kits/services/ServicesProfile.h"
#include "src/ads/AdFormat.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/FirebaseManager.h"
#include "src/remote_config/FirebaseInitialize.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/support/JsonLines.h"

using Analytics::BackendService;

namespace {

// The profile, the kit services and the manager's flag are process-wide, so they are cleared on
// both sides of a test. Base set-up comes first and base tear-down last, which keeps the engine
// world present while the services are reset.
class FirebaseManagerThreadTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Services::ServicesProfile::Clear();
        BackendService::Reset();
        Analytics::AttributionService::Reset();
        Analytics::InsightsService::Reset();
        FirebaseManager::hasInitialized = false;
        RemoteKit::BackendRemoteConfig::ResetForTests();
        Frame();
    }
    void TearDown() override {
        BackendService::Reset();
        FirebaseManager::hasInitialized = false;
        Services::ServicesProfile::Clear();
        EngineTest::TearDown();
    }
    // The section must be a complete JSON value: {"dependencyLatency":0.5} becomes
    // {"analytics":{"dependencyLatency":0.5}}. A failed load stops only this helper, not the
    // calling test. Tests load the profile before Initialize, so that the check runs under it.
    void UseProfile(const std::string& section) {
        std::string error;
        ASSERT_TRUE(Services::ServicesProfile::LoadText("{\"analytics\":" + section + "}", error)) << error;
    }
    // Frames until `seconds` of real time have passed since `from`.
    void RunUntil(double from, double seconds) {
        while (rt().realtimeSinceStartup() - from < seconds - 1e-9) Frame();
    }
    // Each comparison adds 0 or 1, so other logged events do not disturb the count.
    int Impressions() {
        int n = 0;
        for (const auto& e : BackendService::Logged()) n += e.name == "ad_impression";
        return n;
    }
    // One report goes to several receivers: the back end gets it only while switched on, the
    // attribution and insights services in either case. The tests use that difference to tell a
    // closed back end from a lost report.
    void PayOnce() {
        PrimaryAds::AdValue value;
        value.Value = 1500;
        AnalyticsManager::ReportRevenue_Admob(&value, AdFormat::Banner, "unit");
    }
    // Reads the back end's own record file in the test's data folder and keeps the lines whose
    // "call" field matches, in file order.
    std::vector<nlohmann::json> Calls(const char* call) {
        return Testing::LinesWhere(Testing::ReadJsonLines((dataDir / BackendService::kFileName).string()), "call", call);
    }
};

TEST_F(FirebaseManagerThreadTest, AvailableDependenciesSwitchTheBackEndOnFromItsWorkerThread) {
    UseProfile(R"({"dependencyLatency":0.5})");
    Engine::GameObject::Create("Remote config")->AddComponent<FirebaseInitialize>();
    auto darkMode = [] { return RemoteKit::BackendRemoteConfig::DefaultInstance().GetValue("DarkModeTest").Source(); };
    ASSERT_EQ(darkMode(), RemoteKit::ValueSource::StaticValue);
    // Atomic because the sink writes it on the back end's thread while the test reads it on the
    // main thread.
    std::atomic<bool> loggedOffMain{false};
    const auto mainThread = std::this_thread::get_id();
    // A sink runs on the thread that logs, so the thread id taken inside it tells where the
    // continuation ran. The lambda holds references to locals, so it has to be removed before the
    // test returns.
    const int sink = Engine::Debug::AddSink([&](Engine::LogType, std::string_view line) {
        if (line == "Enabling firebase Analytics") loggedOffMain = std::this_thread::get_id() != mainThread;
    });
    const double start = rt().realtimeSinceStartup();
    FirebaseManager::Initialize();
    EXPECT_EQ(BackendService::GetLogLevel(), BackendService::LogLevel::Error);
    // The small tolerance absorbs rounding: summed frame times can land a hair under 0.5, and
    // without it one more pass would expect the flag to be off after the check had ended.
    while (rt().realtimeSinceStartup() - start < 0.5 - 1e-9) {
        EXPECT_FALSE(FirebaseManager::hasInitialized);
        Frame();
    }
    EXPECT_TRUE(FirebaseManager::hasInitialized);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Info, "Enabling firebase Analytics"));
    EXPECT_TRUE(loggedOffMain) << "the continuation runs on the back end's thread";
    Engine::Debug::RemoveSink(sink);
    // Asserted rather than expected, because the next line indexes the first record.
    ASSERT_EQ(Calls("set_collection_enabled").size(), 1u);
    EXPECT_EQ(Calls("set_collection_enabled")[0]["enabled"], true);

    PayOnce();
    EXPECT_EQ(Impressions(), 1);
    // The remote values are looked at one frame after the flag went up, not within the frame that
    // raised it.
    Frame();
    EXPECT_EQ(darkMode(), RemoteKit::ValueSource::DefaultValue) << "the game's remote fetch has started";
}

TEST_F(FirebaseManagerThreadTest, AnUnavailableDependencyKeepsTheBackEndOffForGood) {
    for (const char* status : {"unavailable_disabled", "unavailable_invalid", "unavailable_missing",
                               "unavailable_permission", "unavailable_update_required", "unavailable_updating",
                               "unavailable_other"}) {
        SCOPED_TRACE(status);
        // The back end and the captured log are cleared for each status, so the checks below speak
        // of this status alone. The attribution service is not cleared and adds up over the whole
        // loop.
        BackendService::Reset();
        Engine::Debug::ClearCaptured();
        UseProfile(std::string(R"({"dependencyLatency":0,"dependencyStatus":")") + status + "\"}");
        FirebaseManager::Initialize();
        // Revenue and consent are sent twice, right after the start and again once the check has
        // had time to end, so neither a pending nor a refused check may let them through.
        PayOnce();
        FirebaseManager::UpdateConsentStatus();
        // Two seconds against a latency of zero: the silence afterwards comes from the status and
        // not from a check still running, which the pending count of 0 confirms.
        rt().RunFor(2.0);
        PayOnce();
        FirebaseManager::UpdateConsentStatus();
        EXPECT_FALSE(FirebaseManager::hasInitialized);
        EXPECT_EQ(Impressions(), 0);
        EXPECT_TRUE(BackendService::LastConsent().empty());
        EXPECT_FALSE(Engine::Debug::CapturedContains("Enabling firebase Analytics"));
        EXPECT_EQ(BackendService::PendingChecks(), 0);
    }
    EXPECT_TRUE(Calls("set_collection_enabled").empty());
    // Seven statuses with two payments each give 14.
    EXPECT_EQ(Analytics::AttributionService::TrackedRevenue().size(), 14u) << "the other receivers still hear";
}

TEST_F(FirebaseManagerThreadTest, ConsentTypesAreAllGrantedOrAllDeniedOnceTheBackEndIsUp) {
    // The preference already says granted, so the empty consent below can only come from the back
    // end being off.
    Engine::PlayerPrefs::SetInt("UMP_isPersonalized", 1);
    FirebaseManager::UpdateConsentStatus();
    EXPECT_TRUE(BackendService::LastConsent().empty()) << "off before the start-up";

    UseProfile(R"({"dependencyLatency":0})");
    FirebaseManager::Initialize();
    Frame();
    ASSERT_TRUE(FirebaseManager::hasInitialized);
    using T = BackendService::ConsentType;
    using S = BackendService::ConsentStatus;
    // Denied goes first, which is why the first recorded line is expected to be the denied one.
    for (int personalised : {0, 1}) {
        SCOPED_TRACE(personalised);
        Engine::PlayerPrefs::SetInt("UMP_isPersonalized", personalised);
        FirebaseManager::UpdateConsentStatus();
        const S s = personalised ? S::Granted : S::Denied;
        // The whole set is compared, so a type left out fails as surely as a wrong status.
        EXPECT_EQ(BackendService::LastConsent(), (BackendService::ConsentSettings{
                                                     {T::AdStorage, s}, {T::AnalyticsStorage, s},
                                                     {T::AdUserData, s}, {T::AdPersonalization, s}}));
    }
    const auto lines = Calls("set_consent");
    // One record per pass of the loop; the call made before the start-up left none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["consent"][1], (nlohmann::json{{"type", "analytics_storage"}, {"status", "denied"}}));
}

TEST_F(FirebaseManagerThreadTest, InitializeAgainClearsTheFlagUntilTheNewCheckEnds) {
    UseProfile(R"({"dependencyLatency":1.0})");
    double start = rt().realtimeSinceStartup();
    FirebaseManager::Initialize();
    // The first check has to succeed here, otherwise the cleared flag after the next start would
    // prove nothing.
    RunUntil(start, 1.0);
    ASSERT_TRUE(FirebaseManager::hasInitialized);

    start = rt().realtimeSinceStartup();
    FirebaseManager::Initialize();
    EXPECT_FALSE(FirebaseManager::hasInitialized);
    RunUntil(start, 0.5);
    // A third start while the second check is under way: the second check's end must not
    // switch the back end on; only the newest check does.
    const double third = rt().realtimeSinceStartup();
    FirebaseManager::Initialize();
    // With the second start at 0 s and the third at 0.5 s, their checks end at 1.0 s and 1.5 s.
    // This stops at the second one's end; the next wait is measured from the third start.
    RunUntil(start, 1.0);
    EXPECT_FALSE(FirebaseManager::hasInitialized) << "a superseded check ended";
    RunUntil(third, 1.0);
    EXPECT_TRUE(FirebaseManager::hasInitialized);
    // Three starts but two switch-ons: the first check and the third. The superseded one must not
    // reach the back end either.
    EXPECT_EQ(Calls("set_collection_enabled").size(), 2u);
}

// The flag is written on the back end's thread while the main thread (and anyone else)
// reads it and reports revenue: run under ThreadSanitizer.
TEST_F(FirebaseManagerThreadTest, StartingTheBackEndWhileTheGameReadsTheFlagAndReportsRevenue) {
    // At sixty frames a second this is about three frames, so the flag goes from off to on inside
    // each round of twelve.
    UseProfile(R"({"dependencyLatency":0.05})");
    std::atomic<bool> stop{false};
    std::atomic<int> seenOn{0};
    std::thread observer([&] {
        while (!stop)
            if (FirebaseManager::hasInitialized) seenOn.fetch_add(1);
    });
    int reportsWhileOn = 0;
    for (int round = 0; round < 3; ++round) {
        FirebaseManager::Initialize();
        for (int i = 0; i < 12; ++i) {
            // Read just before the payment, so that each report is counted under the state it was
            // made in. The equality below needs the flag to keep its value across these two lines;
            // it changes while a frame runs.
            const bool on = FirebaseManager::hasInitialized;
            PayOnce();
            reportsWhileOn += on;
            Frame();
        }
    }
    stop = true;
    // The observer uses locals by reference and a joinable thread must not be destroyed, so no
    // early return may come between its creation and this join.
    observer.join();
    EXPECT_TRUE(FirebaseManager::hasInitialized);
    EXPECT_EQ(Impressions(), reportsWhileOn);
    EXPECT_GT(reportsWhileOn, 0);
    // Three rounds of twelve payments, counted whether the back end was on or not.
    EXPECT_EQ(Analytics::InsightsService::ReportedRevenue().size(), 36u);
}

}  // namespace
