/*
 * Checks how a settings record moves between its built-in defaults, the copy stored in PlayerPrefs
 * and a fetched answer. A test writes the answer as a JSON file, then calls Initialize on a
 * fetcher, and the result arrives in a later Frame. A usable answer replaces both the record in
 * force and the stored copy, while an empty, unreadable or failed one leaves them as they were.
 * FreshProcess stands for a new launch: the record in memory is dropped and has to be read back
 * from PlayerPrefs. The core must be started before a fetch can succeed, which the second fixture
 * leaves to the component it tests.
 */
#include "engine/core/GameObject.h"
#include "src/remote_config/FetchAdsRemoteSettings.h"
#include "src/remote_config/InitializeCloudServices.h"
#include "tests/game/RemoteFixture.h"

namespace {

using Testing::RemoteFixture;
using Engine::PlayerPrefs;

// Compared as whole text, so member order, the absence of spaces and the number format all count:
// the float is written 30.0 and the integers without a point.
constexpr const char* kDefaultsText =
    R"({"SetAppOpenPriorityOnAdmob":true,"SetBannerPriorityOnAdmob":false,"EnableCollapsible":true,)"
    R"("HideNativeAd":true,"ShowInternetPanel":true,"ShowMediationOn2GB":false,"NextInterstitialDelay":20,)"
    R"("IdleScreenADThreshold":30.0,"firstAdLaunchLevel":1,"darkThemeTest":1,"redVignettTest":1,)"
    R"("FirstAdLaunchTest":0,"StopIntAdOnIdle":false})";

class AdsRemoteSettingsTest : public RemoteFixture {
protected:
    void SetUp() override {
        RemoteFixture::SetUp();
        RemoteKit::InitializationOptions options;
        // Without a started core every fetch would fail, so this has to come before any test body;
        // the Frame after it lets the asynchronous start finish.
        RemoteKit::CloudServicesCore::InitializeAsync(options.SetEnvironmentName("production"));
        Frame();
    }
    // The fetcher is idle until the caller runs Initialize, so the remote file can still be
    // written after this call.
    FetchAdsRemoteSettings* MakeFetcher() {
        return Engine::GameObject::Create("RemoteConfig")->AddComponent<FetchAdsRemoteSettings>();
    }
    // The value is pasted in unquoted and must itself be valid JSON. An object goes in as it is; a
    // string needs its own quotes.
    void ServeAdsSettings(const std::string& value) {
        WriteRemote("ads_settings.json", R"({"settings": {"AdsSettings": )" + value + "}}");
    }
};

TEST_F(AdsRemoteSettingsTest, FirstUseStoresAndLogsTheDefaultsInDeclarationOrder) {
    EXPECT_FALSE(PlayerPrefs::HasKey("RemoteValues"));
    // The first read does the work: finding nothing stored, it stores and logs the defaults.
    const AdsRemoteSettings& s = AdsRemoteSettings::InForce();
    EXPECT_EQ(s, AdsRemoteSettings{});
    EXPECT_EQ(PlayerPrefs::GetString("RemoteValues"), kDefaultsText);
    EXPECT_TRUE(Engine::Debug::CapturedContains(std::string("Local RemoteValues : ") + kDefaultsText));
}

TEST_F(AdsRemoteSettingsTest, ReadingFillsDefaultsFirstAndRefusesWrongTypes) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Unknown members are skipped and missing ones are allowed, but a wrong type refuses the whole
    // text. The large integers guard against silent narrowing: 4294967296 is 2^32 and would become
    // 0 in 32 bits, and 18446744073709551615 is 2^64 - 1 and would become -1.
    const Case cases[] = {
        {R"({"ShowMediationOn2GB":true})", true},
        {R"({"ShowMediationOn2GB":true,"unknownMember":[1,2]})", true},
        {R"({"IdleScreenADThreshold":12.5,"darkThemeTest":2})", true},
        {R"({"ShowMediationOn2GB":"true"})", false},
        {R"({"darkThemeTest":1.5})", false},
        {R"({"darkThemeTest":4294967296})", false},
        {R"({"darkThemeTest":18446744073709551615})", false},
        {R"({"IdleScreenADThreshold":"30"})", false},
        {R"([1,2])", false},
        {R"({"ShowMediationOn2GB":tru)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto s = AdsRemoteSettings::FromJson(c.text, error);
        EXPECT_EQ(s.has_value(), c.ok) << c.text;
        if (!s) {
            // A refusal must come with a reason, for the empty text too.
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    std::string error;
    auto s = AdsRemoteSettings::FromJson(R"({"IdleScreenADThreshold":12.5,"darkThemeTest":2})", error);
    AdsRemoteSettings expected;
    expected.IdleScreenADThreshold = 12.5f;
    expected.darkThemeTest = 2;
    EXPECT_EQ(*s, expected);
    // Written back and read again: the same record.
    EXPECT_EQ(*AdsRemoteSettings::FromJson(s->ToJson(), error), expected);
}

TEST_F(AdsRemoteSettingsTest, AFetchedRecordTakesDefaultsForMissingMembersNotThePreviousValues) {
    AdsRemoteSettings previous;
    // The default is false and the answer below omits this member, so a merge with the previous
    // record would leave it true and fail the comparison.
    previous.SetBannerPriorityOnAdmob = true;
    AdsRemoteSettings::PutInForce(previous);
    ServeAdsSettings(R"({"ShowMediationOn2GB":true})");
    MakeFetcher()->Initialize();
    Frame();
    AdsRemoteSettings expected;
    expected.ShowMediationOn2GB = true;
    EXPECT_EQ(AdsRemoteSettings::InForce(), expected);
    EXPECT_EQ(PlayerPrefs::GetString("RemoteValues"), expected.ToJson());
    EXPECT_TRUE(Engine::Debug::CapturedContains("Cloud RemoteValues : " + expected.ToJson()));
    EXPECT_TRUE(Engine::Debug::CapturedContains(R"(json file data{"ShowMediationOn2GB":true})"));
}

TEST_F(AdsRemoteSettingsTest, EmptyBracesMissingKeyAndUnreadableTextChangeNothingAndStoreNothing) {
    // The quoted entries arrive as JSON strings and the others as objects, so both forms are
    // covered. The null pointer stands for an answer without the key.
    const char* values[] = {"\"{}\"", "\"\"", "{}", "\"not json\"", R"({"darkThemeTest":"2"})", nullptr};
    for (const char* v : values) {
        FreshProcess();
        PlayerPrefs::DeleteKey("RemoteValues");
        AdsRemoteSettings previous;
        // Differs from the default of 1, so a fall back to the defaults would show up as well as a
        // fetched value.
        previous.darkThemeTest = 0;
        AdsRemoteSettings::PutInForce(previous);
        // Written after PutInForce so that it is the last text stored; any later save would
        // overwrite it.
        PlayerPrefs::SetString("RemoteValues", "marker");
        if (v) ServeAdsSettings(v);
        else WriteRemote("ads_settings.json", R"({"settings": {}})");
        // Removes messages from earlier passes, so the log check below covers this fetch alone.
        Engine::Debug::ClearCaptured();
        MakeFetcher()->Initialize();
        Frame();
        EXPECT_EQ(AdsRemoteSettings::InForce(), previous) << (v ? v : "(missing)");
        EXPECT_EQ(PlayerPrefs::GetString("RemoteValues"), "marker") << (v ? v : "(missing)");
        EXPECT_FALSE(Engine::Debug::CapturedContains("Cloud RemoteValues")) << (v ? v : "(missing)");
    }
}

TEST_F(AdsRemoteSettingsTest, FailedPendingAndUnansweredFetchesLeaveTheRecordAlone) {
    for (const char* result : {"error", "pending", "invalid", "throttled", "never"}) {
        FreshProcess();
        RemoteKit::InitializationOptions options;
        RemoteKit::CloudServicesCore::InitializeAsync(options.SetEnvironmentName("production"));
        // The file does carry a setting, 2 against the default of 1, so applying it despite the
        // fetch result would be noticed.
        WriteRemote("ads_settings.json", std::string(R"({"fetch": {"result": ")") + result +
                                             R"("}, "settings": {"AdsSettings": {"darkThemeTest": 2}}})");
        MakeFetcher()->Initialize();
        // Runs more frames than the one a successful fetch needs, so a late change would also be
        // caught.
        Frame(3);
        EXPECT_EQ(AdsRemoteSettings::InForce().darkThemeTest, 1) << result;
    }
}

TEST_F(AdsRemoteSettingsTest, TheNextLaunchStartsWithTheFetchedValues) {
    ServeAdsSettings(R"({"SetAppOpenPriorityOnAdmob":false,"FirstAdLaunchTest":3})");
    MakeFetcher()->Initialize();
    Frame();
    FreshProcess();  // the next launch; no fetch has completed yet
    // The "Local RemoteValues" message must come from the read after the restart, not from an
    // earlier one.
    Engine::Debug::ClearCaptured();
    EXPECT_FALSE(AdsRemoteSettings::InForce().SetAppOpenPriorityOnAdmob);
    EXPECT_EQ(AdsRemoteSettings::InForce().FirstAdLaunchTest, 3);
    EXPECT_TRUE(Engine::Debug::CapturedContains("Local RemoteValues : "));
}

TEST_F(AdsRemoteSettingsTest, AnUnreadableStoredCopyIsKeptAndTheDefaultsApply) {
    PlayerPrefs::SetString("RemoteValues", "{\"darkThemeTest\":");
    EXPECT_EQ(AdsRemoteSettings::InForce(), AdsRemoteSettings{});
    // Unlike first use, the defaults are not saved here: the broken text stays in storage exactly
    // as it was.
    EXPECT_EQ(PlayerPrefs::GetString("RemoteValues"), "{\"darkThemeTest\":");
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Warning, "Stored RemoteValues unreadable"));
}

TEST_F(AdsRemoteSettingsTest, DestroyingTheFetcherUnsubscribesOnlyWhenItSubscribed) {
    auto& event = RemoteKit::CloudRemoteSettings::Instance().FetchCompleted;
    // Never initialised, so it has not subscribed, and destroying it must leave the count at zero.
    FetchAdsRemoteSettings* idle = MakeFetcher();
    Engine::Object::Destroy(idle->gameObject());
    Frame();
    EXPECT_EQ(event.Count(), 0u);

    ServeAdsSettings(R"({"darkThemeTest":0})");
    FetchAdsRemoteSettings* fetcher = MakeFetcher();
    fetcher->Initialize();
    EXPECT_EQ(event.Count(), 1u);
    // Gone before the answer: the answer reaches nobody and changes nothing.
    Engine::Object::Destroy(fetcher->gameObject());
    // The frame in which the answer would have arrived. It carries 0, so the default of 1 below
    // shows that it was not applied.
    Frame();
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_EQ(AdsRemoteSettings::InForce().darkThemeTest, 1);
}

}  // namespace

namespace {

using Testing::RemoteFixture;

// Adds no SetUp of its own, so the core is not yet started when a test begins.
class CloudServicesStartTest : public RemoteFixture {};

TEST_F(CloudServicesStartTest, TheCoreStartsWithItsEnvironmentAndAFailureIsOnlyLogged) {
    WriteRemote("ads_settings.json", R"({"settings": {"AdsSettings": {"darkThemeTest": 0}}})");
    auto* bad = Engine::GameObject::Create("Cloud")->AddComponent<InitializeCloudServices>();
    // The space makes the name unacceptable, so the start fails and is reported as a logged error
    // while the test carries on.
    bad->environment = "prod uction";
    Frame(2);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "Cloud services initialisation failed"));
    // Without the core the fetch fails, and the settings in force stay.
    auto* fetcher = Engine::GameObject::Create("RemoteConfig")->AddComponent<FetchAdsRemoteSettings>();
    fetcher->Initialize();
    Frame(2);
    EXPECT_EQ(AdsRemoteSettings::InForce().darkThemeTest, 1);

    // This component keeps its own default environment, and the core can still start after the
    // earlier failure.
    Engine::GameObject::Create("Cloud")->AddComponent<InitializeCloudServices>();
    Frame(2);
    EXPECT_EQ(RemoteKit::CloudServicesCore::Environment(), "production");
    Engine::GameObject::Create("RemoteConfig")->AddComponent<FetchAdsRemoteSettings>()->Initialize();
    Frame();
    // The same file now takes effect, so it was the missing core that held the value at 1 before.
    EXPECT_EQ(AdsRemoteSettings::InForce().darkThemeTest, 0);
}

}  // namespace
