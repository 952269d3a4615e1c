// The ads manager's start-up sequence in real time, the memory rule and the start-up report.
#include "tests/ads/AdsFixture.h"

#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "kits/consent/ConsentInformation.h"
#include "src/analytics/FirebaseManager.h"
#include "src/consent/AdmobConsentController.h"

namespace {

using Testing::AdsFixture;

// Checks the start-up by what it leaves behind: the networks' journals, the captured engine log
// and the events the analytics services recorded. The helpers search the whole record since the
// fixture was set up, so a count grows over a test and a time is that of the first match, however
// often the event comes again.
class AdsStartupTest : public AdsFixture {
protected:
    // Real time of the first journal line with this event, or -1.
    double FirstAt(const std::string& journal, const std::string& event) const {
        // A line without the field yields the default and is passed over. Callers must rule out -1
        // before doing arithmetic with the result.
        for (const auto& l : Journal(journal))
            if (l.value("event", "") == event) return l.value("rt", -1.0);
        return -1;
    }
    int DesignEvents(const std::string& id) const {
        int n = 0;
        for (const auto& l : Journal(Analytics::GameAnalyticsService::kFileName))
            if (l.value("call", "") == "design_event" && l.value("eventId", "") == id) ++n;
        return n;
    }
    bool Logged(const std::string& text) const { return Engine::Debug::CapturedContains(text); }
};

TEST_F(AdsStartupTest, TheSequenceStartsEachStepInOrderOneSecondApart) {
    Engine::PlayerPrefs::SetInt("UseLogs", 1);  // the ads layer's lines reach the engine log
    Build();
    manager->Initialize_AdNetworks();
    EXPECT_TRUE(manager->Initialized);
    EXPECT_TRUE(Logged("Initializing Ads v3.0.0"));
    Seconds(6);
    EXPECT_TRUE(Logged("Consent is gathered with status : "));
    EXPECT_TRUE(Logged("Applying Consent Settings."));
    EXPECT_TRUE(Logged("isPersonalized = True, isEurArea = False"));
    const double mediation = FirstAt("ads_mediation.jsonl", "init");
    const double primary = FirstAt("ads_primary.jsonl", "init");
    // Stops at a missing start, whose -1 would spoil the subtraction. The tolerance that follows
    // is a frame and a half at 60 frames a second, 0.025 s, since each one-second wait can end
    // only on a frame.
    ASSERT_GT(mediation, 0);
    // The analytics back end starts between the two networks, a second after the mediation.
    EXPECT_NEAR(primary - mediation, 2.0, 1.5 / 60);
    EXPECT_TRUE(Primary().isInitialized);
    EXPECT_TRUE(Mediation().isInitialized);
    // A second start changes nothing and says so.
    manager->Initialize_AdNetworks();
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "Ads v3.0.0 already Initialized"));
}

TEST_F(AdsStartupTest, OfflineAtStartNothingRunsUntilTheConnectionComesThenWithinASecond) {
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    Build();
    manager->Initialize_AdNetworks();
    // Far longer than the six seconds in which the online sequence finishes, so a start that was
    // merely late would show up.
    Seconds(30);
    EXPECT_EQ(FirstAt("ads_mediation.jsonl", "init"), -1);
    EXPECT_EQ(FirstAt("ads_primary.jsonl", "init"), -1);
    EXPECT_FALSE(manager->ConsentSettings->isLoading) << "consent not started";
    const double online = rt().realtimeSinceStartup();
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    Frame();
    bool consentStarted = false;
    for (int i = 0; i < 60 && !consentStarted; ++i) {
        Frame();
        // Loading can begin and end between two looks, so consent that already allows ads counts
        // as started too.
        consentStarted = manager->ConsentSettings->isLoading || manager->ConsentSettings->CanInitializeAds();
    }
    EXPECT_TRUE(consentStarted) << "within a second of the connection";
    Seconds(5);
    const double mediation = FirstAt("ads_mediation.jsonl", "init");
    // Needed before the upper bound: with no start at all, -1 minus the online time would be below
    // 2.5 s and pass.
    ASSERT_GT(mediation, 0);
    // The next poll (at most a second), consent's update latency, then the one-second step
    // to the mediation network.
    EXPECT_LT(mediation - online, 1.0 + 0.2 + 1.0 + 0.3);
}

TEST_F(AdsStartupTest, TheMediationNetworkNeedsMoreThan2048MegabytesUnlessTheRemoteAllowsIt) {
    struct Case {
        int mb;
        // The first two cases pin the limit as exclusive: 2048 stays out and 2049 gets in. The
        // last two show that the remote flag lifts it altogether, even at 1024.
        bool allowOn2GB;
        bool starts;
    } cases[] = {{2048, false, false}, {2049, false, true}, {1024, true, true}, {2048, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mb) + (c.allowOn2GB ? " allowed" : ""));
        TearDown();
        SetUp();
        // Memory size and remote values are in place before the manager is built and started, so
        // the start-up decision sees this case's values.
        Engine::SystemInfo::SetSystemMemorySize(c.mb);
        AdsRemoteSettings remote;
        remote.ShowMediationOn2GB = c.allowOn2GB;
        Remote(remote);
        Build();
        manager->Initialize_AdNetworks();
        Seconds(6);
        // An absent start gives -1, which the comparison turns into false, so one line serves both
        // outcomes.
        EXPECT_EQ(FirstAt("ads_mediation.jsonl", "init") > 0, c.starts);
        EXPECT_EQ(bool(manager->OnMaxBannerFailed), c.starts) << "fallback routines installed with the network";
        EXPECT_FALSE(manager->OnAdmobBannerLoaded);
    }
}

TEST_F(AdsStartupTest, RamIsComputedOnceWithOneDecimal) {
    struct Case {
        int mb;
        float gb;
    } cases[] = {{3780, 3.7f}, {2048, 2.0f}, {12288, 12.0f}, {1000, 1.0f}};
    Build();
    for (const Case& c : cases) {
        // Minus one marks the size as not yet computed and makes the next call read the system
        // again. 3780 / 1024 is 3.69 and gives 3.7; 1000 / 1024 is 0.98 and gives 1.0.
        manager->RamSize = -1;
        Engine::SystemInfo::SetSystemMemorySize(c.mb);
        EXPECT_FLOAT_EQ(manager->Ram(), c.gb) << c.mb;
        // A fresh reading would now give 0.5, so an unchanged answer can come only from the stored
        // value.
        Engine::SystemInfo::SetSystemMemorySize(512);
        EXPECT_FLOAT_EQ(manager->Ram(), c.gb) << "cached";
    }
}

TEST_F(AdsStartupTest, TheMemoryReportIsSentOncePerApplicationVersion) {
    Engine::SystemInfo::SetSystemMemorySize(12288);
    Engine::Application::SetVersion("1.0.0");
    Build();
    manager->ReportAnalytics();
    // The first call stored the application version, so this one finds it unchanged and sends no
    // second memory event.
    manager->ReportAnalytics();
    // Twelve gigabytes are reported under the 8GB label, in the event and in the custom dimension
    // alike.
    EXPECT_EQ(DesignEvents("Extras:Ram:8GB"), 1);
    EXPECT_EQ(Analytics::GameAnalyticsService::CustomDimension(1).value_or(""), "8GB");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("AppVersion"), "1.0.0");
    Engine::Application::SetVersion("1.0.1");
    manager->ReportAnalytics();
    EXPECT_EQ(DesignEvents("Extras:Ram:8GB"), 2);
    // The consent line and event go out every time.
    int personalized = 0, version = 0;
    // Three reports were made under two application versions, hence three consent events but two
    // version events. The 3.0.0 in the payload is the version of the ads layer and does not follow
    // the application's.
    for (const auto& e : Analytics::InsightsService::Sent()) {
        if (e.payload.find("\"PersonalizedAds\"") != std::string::npos) ++personalized;
        if (e.payload == R"({"Monetization":{"Version":"3.0.0"}})") ++version;
    }
    EXPECT_EQ(personalized, 3);
    EXPECT_EQ(version, 2);
}

TEST_F(AdsStartupTest, ConsentIsPassedOnToTheAttributionServiceAndTheMediationKit) {
    Build();
    AdmobConsentController::SetIsEurArea(true);
    AdmobConsentController::SetIsPersonalized(false);
    AdsManager::ApplyConsentSettings();
    const auto sharing = Analytics::AttributionService::TrackedSharing();
    // Both size checks stop the test before the entries are indexed.
    ASSERT_EQ(sharing.size(), 1u);
    // Sharing as a whole is left unset, neither on nor off; the choice travels only in the
    // granular options.
    EXPECT_FALSE(sharing[0].enabled.has_value());
    ASSERT_EQ(sharing[0].granularOptions.size(), 3u);
    EXPECT_EQ(sharing[0].granularOptions[0].key, "eea");
    EXPECT_EQ(sharing[0].granularOptions[0].value, "1");
    EXPECT_EQ(sharing[0].granularOptions[1].key, "ad_personalization");
    EXPECT_EQ(sharing[0].granularOptions[1].value, "0");
    EXPECT_EQ(sharing[0].granularOptions[2].value, "0");
    EXPECT_FALSE(MediationAds::MediationSdk::HasUserConsent());
    // And every primary request carries the flag from then on.
    StartNetworks(false);
    // Without this flag the loop would pass on a journal that holds no load at all.
    bool sawNpa = false;
    for (const auto& l : Journal("ads_primary.jsonl"))
        if (l.value("event", "") == "load") {
            EXPECT_EQ(l["extras"].value("npa", ""), "1");
            sawNpa = true;
        }
    EXPECT_TRUE(sawNpa);
}

TEST_F(AdsStartupTest, AConsentErrorIsLoggedAndTheNetworksStillStart) {
    // The search text is exactly 12 characters long, so the replacement puts the same opening back
    // with the error as its first key. Were the text absent from the profile, replace would throw
    // instead of running the test without an error.
    Profile(std::string(Testing::kAdsTestProfile).replace(std::string(Testing::kAdsTestProfile).find("\"consent\": {"),
                                                           12, "\"consent\": {\"updateError\": \"offline form\", "));
    Engine::PlayerPrefs::SetInt("UseLogs", 1);
    Build();
    manager->Initialize_AdNetworks();
    Seconds(6);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "Consent UpdateError : offline form"));
    EXPECT_TRUE(Primary().isInitialized);
}

TEST_F(AdsStartupTest, TheAdvertisingIdComesFromThePluginAndStaysTheSame) {
    // No manager is built here: the call is static and works without one.
    const std::optional<std::string> id = AdsManager::GetAdvertisingID();
    ASSERT_TRUE(id);
    // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ(AdsManager::GetAdvertisingID(), id);
}

}  // namespace
