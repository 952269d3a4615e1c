// The consent kit on its own: TC strings, the profile section, the storage across runs.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Debug.h"
#include "engine/os/OsPreferences.h"
#include "engine/platform/Application.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentInformation.h"
#include "kits/consent/ConsentProfile.h"
#include "kits/consent/ConsentSheet.h"
#include "kits/consent/ConsentStore.h"
#include "kits/consent/TcString.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace ConsentKit;
namespace fs = std::filesystem;

// Checks the consent kit from its text format up to its behaviour over several runs. TC strings
// are decoded and encoded with no engine running, mostly by comparing the fields after a round
// trip. The fixture then configures the static ConsentInformation from a profile, runs an update
// and, where needed, the form, and looks at the status, the store file and the OS preferences.
// Configure has to come before Update, and callbacks arrive only as frames run.
TEST(TcStringTest, DecodesAPublishedCoreSegment) {
    // A string from the framework's public examples, with its known fields; the segment after
    // the '.' is passed over.
    TcCore core;
    std::string error;
    ASSERT_TRUE(DecodeTcString("CLcVDxRMWfGmWAVAHCENAXCkAKDAADnAABRgA5mdfCKZuYJez-NQm0TBMYA4oCAAGQYIAAAAAAEAIAEgAA."
                               "argAC0gAAAAAAAAAAAA",
                               core, error))
        << error;
    EXPECT_EQ(core.version, 2);
    // Times are held in tenths of a second, so dividing by 10 gives Unix seconds.
    EXPECT_EQ(core.created / 10, 1228644257);
    EXPECT_EQ(core.lastUpdated / 10, 1326215413);
    EXPECT_EQ(core.cmpId, 21);
    EXPECT_EQ(core.cmpVersion, 7);
    EXPECT_EQ(core.consentScreen, 2);
    EXPECT_EQ(core.consentLanguage, "EN");
    EXPECT_EQ(core.vendorListVersion, 23);
    // Re-encoding what was read reads back the same.
    std::string again;
    // The fields are compared and not the text, because the segment after the '.' is not part of
    // the core and would not be written again.
    ASSERT_TRUE(EncodeTcString(core, again, error)) << error;
    TcCore back;
    ASSERT_TRUE(DecodeTcString(again, back, error)) << error;
    EXPECT_EQ(back, core);
}

TEST(TcStringTest, RoundTripsTheChoicesTheKitWrites) {
    TcCore core;
    // In tenths of a second this no longer fits in 32 bits, so it also checks that times are
    // carried in full width.
    core.created = 17350000000;
    core.lastUpdated = 17350000123;
    core.cmpId = 300;
    core.cmpVersion = 1;
    core.consentLanguage = "DE";
    core.vendorListVersion = 48;
    core.tcfPolicyVersion = 4;
    ASSERT_TRUE(core.SetPurposeConsentsText("1111001011"));
    core.purposesLITransparency.set(1);
    core.specialFeatureOptIns.set(0);
    // A bit field needs one bit for each id up to the highest, 60000 here. As ranges, the run 1 to
    // 10 takes 33 bits and the two single ids 17 each, with 12 for the count: 79 in all. For {2,
    // 5} below, the bit field takes 5 bits against 46 for ranges.
    core.vendorConsents = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 500, 60000};  // ranges are shorter
    core.vendorLegitimateInterests = {2, 5};                            // a bit field is shorter
    // One pair has equal ends and one is a true span, so both forms of a range entry are
    // exercised.
    core.publisherRestrictions = {{2, 1, {{1, 1}, {10, 20}}}};
    std::string text, error;
    ASSERT_TRUE(EncodeTcString(core, text, error)) << error;
    // The URL-safe alphabet only: no '=' padding and no '.', so the kit writes a single segment.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    TcCore back;
    ASSERT_TRUE(DecodeTcString(text, back, error)) << error;
    EXPECT_EQ(back, core);
    EXPECT_EQ(back.PurposeConsentsText(), "1111001011");
}

TEST(TcStringTest, RefusesWhatDoesNotFitAndBadText) {
    std::string text, error;
    TcCore bad;
    bad.consentLanguage = "e1";
    EXPECT_FALSE(EncodeTcString(bad, text, error));
    EXPECT_NE(error.find("consentLanguage"), std::string::npos);
    // Started afresh each time, so that only the field set next can be the cause of the refusal.
    bad = {};
    // Vendor ids have to be in ascending order; the encoder refuses them rather than sorting them.
    bad.vendorConsents = {5, 3};
    EXPECT_FALSE(EncodeTcString(bad, text, error));
    bad = {};
    // The field has 12 bits, so 4095 is the largest value and 4096 the first that does not fit.
    bad.cmpId = 4096;
    EXPECT_FALSE(EncodeTcString(bad, text, error));

    TcCore out;
    // Among these are empty text, the first test's string cut short, a character outside the
    // alphabet and a '.' with nothing before it.
    const char* inputs[] = {"", "C", "CLcVDxRMWfGmWAVAHCENAXCk", "BOEFEAyOEFEAyAHABDENAI4AAAB9vABAASA", "CLc$VDx", "."};
    for (const char* in : inputs) {
        EXPECT_FALSE(DecodeTcString(in, out, error)) << in;
        EXPECT_FALSE(error.empty()) << in;
    }
}

class ConsentKitTest : public Testing::EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = dataDir;  // the private data folder EngineTest made and set
        ConsentInformation::ResetToDefaults();
    }
    void TearDown() override {
        ConsentInformation::ResetToDefaults();
        EngineTest::TearDown();
    }
    // Runs 40 frames, about 0.67 s at 60 a second, which must cover the profile's update latency;
    // a test with a longer one has to run its own frames. The error is ignored, so callers judge
    // by the status.
    void Update() {
        ConsentInformation::Update({}, [](std::optional<FormError>) {});
        Frame(40);
    }
};

TEST_F(ConsentKitTest, TheProfileSectionIsReadOrRefusedByField) {
    ConsentProfile p;
    std::string error;
    ASSERT_TRUE(ConsentProfile::Read(nlohmann::json::parse(R"({"region": "EEA", "answer": "manage",
        "purposes": "1010101010", "answerAfter": 0, "updateError": "boom", "_note": "ignored"})"),
                                     p, error))
        << error;
    EXPECT_EQ(p.region, ConsentProfile::Region::EEA);
    EXPECT_EQ(p.answer, ConsentProfile::Answer::Manage);
    EXPECT_EQ(p.purposes, "1010101010");
    EXPECT_EQ(p.updateError, "boom");
    // Bad values, wrong types, a purposes text of 5 digits instead of 10, and a misspelt key,
    // which is refused although "_note" was passed over above. A section that is no object has no
    // field to blame, so the error names the section.
    struct Case {
        const char* json;
        const char* field;
    } bad[] = {{R"({"region": "US"})", "region"},
               {R"({"answerAfter": -1})", "answerAfter"},
               {R"({"updateLatency": "1"})", "updateLatency"},
               {R"({"purposes": "10101"})", "purposes"},
               {R"({"deviceId": "abc_"})", "deviceId"},
               {R"({"stored": true})", "stored"},
               {R"({"regoin": "EEA"})", "regoin"},
               {R"([1, 2])", "consent"}};
    for (const Case& c : bad) {
        ConsentProfile keep = p;
        EXPECT_FALSE(ConsentProfile::Read(nlohmann::json::parse(c.json), keep, error)) << c.json;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the field's name.
        EXPECT_EQ(error.rfind(c.field, 0), 0u) << error;
        EXPECT_EQ(keep.purposes, p.purposes) << "a refused section changes nothing";
    }
}

TEST_F(ConsentKitTest, AChoiceSurvivesARestartAndADamagedStoreIsKeptAside) {
    ConsentProfile p;
    p.region = ConsentProfile::Region::EEA;
    p.answer = ConsentProfile::Answer::DoNotConsent;
    ConsentInformation::Configure(p);
    Update();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    ConsentForm::LoadAndShowConsentFormIfRequired([](std::optional<FormError>) {});
    // 150 frames, 2.5 s, leave time for the form to load and for the profile's answer to be given.
    Frame(150);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    const auto stored = ConsentStore::Load();
    ASSERT_TRUE(stored);
    // A refusal is stored as a choice like any other: Obtained means that the user has answered,
    // not that they agreed.
    EXPECT_EQ(stored->purposes, "0000000000");

    // The next run: the choice is known before the update and no form is needed.
    Engine::Runtime::Reset();
    // Clears what is held in memory but not the store file, so Configure can find the choice
    // again.
    ConsentInformation::ResetToDefaults();
    ConsentInformation::Configure(p);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    Update();
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);

    // A damaged store: kept aside, logged, and the user is asked again.
    { std::ofstream(ConsentStore::FilePath()) << "{\"purposes\": 12"; }
    // The temporary stream has closed by now, so the cut-off JSON is on disk when Configure reads
    // the store.
    ConsentInformation::ResetToDefaults();
    ConsentInformation::Configure(p);
    Update();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(fs::exists(ConsentStore::FilePath() + ".bad"));
    EXPECT_TRUE(Engine::Debug::CapturedContains("is not the kit's storage"));
}

TEST_F(ConsentKitTest, StoredSettingOfTheProfileSeedsOrForgetsAnEarlierChoice) {
    ConsentProfile p;
    p.region = ConsentProfile::Region::EEA;
    p.stored = ConsentProfile::Stored::Consent;
    ConsentInformation::Configure(p);
    // The seeded choice counts at once, with no update and no form.
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    auto purposes = Engine::OsPreferences::Get("IABTCF_PurposeConsents");
    ASSERT_TRUE(purposes);
    EXPECT_EQ(std::get<std::string>(*purposes), "1111111111");
    // Forgetting has to reach both places, the OS preferences and the store file; a choice left in
    // the store would return at the next start.
    p.stored = ConsentProfile::Stored::None;
    ConsentInformation::Configure(p);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(Engine::OsPreferences::Contains("IABTCF_TCString"));
    EXPECT_FALSE(ConsentStore::Load());
}

TEST_F(ConsentKitTest, CallbacksComeInALaterFrameAfterTheirLatencyInRealTime) {
    ConsentProfile p;
    p.updateLatency = 1.0;
    ConsentInformation::Configure(p);
    // Stops game time, so a latency counted in scaled time would never run out.
    Engine::Time::SetTimeScale(0);
    int64_t calledAt = -1;
    ConsentInformation::Update({}, [&](std::optional<FormError> e) {
        EXPECT_FALSE(e);
        calledAt = rt().frameCount();
    });
    EXPECT_EQ(calledAt, -1) << "never inside the call";
    // At 60 frames a second, 59 frames fall just short of the 1.0 s latency and the next two take
    // it past.
    Frame(59);
    EXPECT_EQ(calledAt, -1);
    Frame(2);
    EXPECT_GE(calledAt, 59);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(std::get<int32_t>(*Engine::OsPreferences::Get("IABTCF_gdprApplies")), 0);
}

}  // namespace
