// The consent controller against the simulated consent kit: the stored flags, the time limits
// in unscaled time, the time scale while the form is up, and the reading of the framework
// values.
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/os/OsPreferences.h"
#include "kits/consent/TcString.h"
#include "src/consent/AdmobConsentController.h"
#include "tests/game/ConsentFixture.h"

namespace {

using ConsentKit::ConsentProfile;
using Engine::OsPreferences;

class ConsentControllerTest : public Testing::ConsentFixture {
protected:
    AdmobConsentController* controller = nullptr;
    // One entry per completion call, in order: nullopt for success, otherwise the error text. Its
    // size shows whether an attempt has completed, and whether it did so more than once.
    std::vector<std::optional<std::string>> completions;

    void SetUp() override {
        ConsentFixture::SetUp();
        controller = Engine::GameObject::Create("Consent")->AddComponent<AdmobConsentController>();
    }
    // One attempt as the ads manager runs it: gather, then wait unless ads may start already.
    void Gather(bool debug = false) {
        controller->GatherConsent(debug, false, [this](const std::optional<std::string>& e) { completions.push_back(e); });
        // The waiting coroutine enforces the time limits. It is skipped when ads may start
        // already, so such an attempt runs without a limit.
        if (!controller->CanInitializeAds()) controller->StartCoroutine(controller->WaitForConsentForm());
    }
};

TEST_F(ConsentControllerTest, PurposeStringsDecideEurAreaAndPersonalisation) {
    // The two results are independent. The area flag is true for a gdpr value of 1 and false for
    // 0, 2 or none. Personalisation depends on the purpose string alone: it needs at least ten
    // characters and a 1 at the positions that matter, so a full string is personalised even when
    // the gdpr value is absent.
    struct Case {
        std::optional<std::string> purposes;
        std::optional<int> gdpr;
        bool eur, personalized;
    } cases[] = {
        {"1111111111", 1, true, true},
        {"1111001011", 1, true, true},   // zeros at 4, 5 and 7 do not matter
        {"1111110111", 1, true, false},  // a zero at 6 does
        {"0111111111", 0, false, false},
        {"111111111", 1, true, false},   // nine characters
        {"11111111111", 2, false, true}, // longer strings are read by position
        {std::nullopt, 1, true, false},
        {"", std::nullopt, false, false},
        {"1111111111", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        const auto v = AdmobConsentController::EvaluatePurposeConsent(c.purposes, c.gdpr);
        EXPECT_EQ(v.eurArea, c.eur) << c.purposes.value_or("null");
        EXPECT_EQ(v.personalized, c.personalized) << c.purposes.value_or("null");
    }
    // Seven characters against six: texts of different length do not match, even though the
    // shorter is a prefix of the longer.
    EXPECT_FALSE(AdmobConsentController::CompareStringWithChars("1111111", "111111"));
    EXPECT_TRUE(AdmobConsentController::CompareStringWithChars("", ""));
}

TEST_F(ConsentControllerTest, FlagsHaveTheirDefaultsBeforeAnyAttempt) {
    EXPECT_FALSE(controller->CanInitializeAds());
    EXPECT_TRUE(AdmobConsentController::isPersonalized());
    EXPECT_FALSE(AdmobConsentController::isEurArea());
}

TEST_F(ConsentControllerTest, EeaConsentPausesBehindTheFormAndStoresTheFrameworkValues) {
    profile.region = ConsentProfile::Region::EEA;
    profile.answer = ConsentProfile::Answer::Consent;
    profile.answerAfter = 2.0;
    Apply();
    Gather();
    RunReal(1.0);  // update (0.4 s) and form load (0.3 s) done; the form is up
    EXPECT_TRUE(sheet().visible());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    // Asking for the form replaces the five-second limit of the update with ten seconds.
    EXPECT_FLOAT_EQ(controller->duration, 10.0f);
    // The form came up at about 0.7 s and is answered 2 s later, so this run passes the answer at
    // 2.7 s. It has to advance real time, as the time scale is 0 while the form is up.
    RunReal(2.0);
    EXPECT_FALSE(sheet().visible());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].has_value());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(controller->CanInitializeAds());
    EXPECT_TRUE(AdmobConsentController::isEurArea());
    EXPECT_TRUE(AdmobConsentController::isPersonalized());

    auto purposes = OsPreferences::Get("IABTCF_PurposeConsents");
    auto gdpr = OsPreferences::Get("IABTCF_gdprApplies");
    auto tc = OsPreferences::Get("IABTCF_TCString");
    ASSERT_TRUE(purposes && gdpr && tc);
    EXPECT_EQ(std::get<std::string>(*purposes), "1111111111");
    EXPECT_EQ(std::get<int32_t>(*gdpr), 1);
    ConsentKit::TcCore core;
    std::string error;
    // The purposes are stored twice, as plain text and encoded inside the consent string. Decoding
    // the second shows that the two agree.
    ASSERT_TRUE(ConsentKit::DecodeTcString(std::get<std::string>(*tc), core, error)) << error;
    EXPECT_EQ(core.PurposeConsentsText(), "1111111111");
}

TEST_F(ConsentControllerTest, ManagedChoicesReachTheFlagsThroughTheStrings) {
    profile.region = ConsentProfile::Region::EEA;
    profile.answer = ConsentProfile::Answer::Manage;
    // The single zero is at position 6, one of those that matter, so personalisation is refused
    // while the area flag stays true.
    profile.purposes = "1111110111";
    Apply();
    Gather();
    RunReal(3.0);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(AdmobConsentController::isEurArea());
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
    ConsentKit::TcCore core;
    std::string error;
    ASSERT_TRUE(ConsentKit::DecodeTcString(std::get<std::string>(*OsPreferences::Get("IABTCF_TCString")), core, error));
    EXPECT_EQ(core.PurposeConsentsText(), "1111110111");
}

TEST_F(ConsentControllerTest, OutsideTheEeaNoFormIsShownAndTheFlagsKeepTheirValues) {
    Apply();  // region other
    Gather();
    RunReal(1.0);
    EXPECT_FALSE(sheet().visible());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].has_value());
    EXPECT_TRUE(controller->CanInitializeAds());
    // True is the value from before the attempt: without a form nothing is evaluated, so neither
    // flag is rewritten.
    EXPECT_TRUE(AdmobConsentController::isPersonalized());
    EXPECT_FALSE(AdmobConsentController::isEurArea());
    EXPECT_FALSE(controller->PrivacyOptionsRequired());
}

TEST_F(ConsentControllerTest, ASlowUpdateTimesOutAfterFiveSecondsOfUnscaledTime) {
    profile.updateLatency = 8.0;
    Apply();
    // The scale is set to 0 before the attempt, so a limit counted in scaled time would never run
    // out.
    Engine::Time::SetTimeScale(0);  // unscaled time counts whatever the scale
    Gather();
    // 4.9 s is just short of the limit and the next 0.2 s pass it at 5.1 s, well before the update
    // would answer at 8 s.
    RunReal(4.9);
    EXPECT_TRUE(completions.empty());
    RunReal(0.2);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].value_or(""), "Consent Timeout : Failed to get consent info within 5 seconds.");
    EXPECT_FALSE(AdmobConsentController::isEurArea());
    // A timeout turns personalisation off, whereas a kit error leaves it as it was. Ads may start
    // in spite of the timeout.
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
    EXPECT_TRUE(controller->CanInitializeAds());
    EXPECT_FALSE(controller->isLoading);
}

TEST_F(ConsentControllerTest, TheFormLimitIsTenSecondsFromTheFormRequestAndALateAnswerCompletesAgain) {
    profile.region = ConsentProfile::Region::EEA;
    // Three seconds stay under the update limit and shift the form limit to 13 s on the test's
    // clock. Ten seconds counted from the start of the attempt would complete before the check at
    // 12.8 s.
    profile.updateLatency = 3.0;
    profile.answer = ConsentProfile::Answer::Never;
    Apply();
    Gather();
    RunReal(3.5);  // the form was asked for at 3 s and is up
    EXPECT_TRUE(sheet().visible());
    RunReal(9.3);  // 12.8 s: 9.8 s after the form request
    EXPECT_TRUE(completions.empty());
    RunReal(0.4);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].value_or(""), "Consent Timeout : Failed to get consent info within 10 seconds.");
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
    EXPECT_TRUE(controller->CanInitializeAds());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f) << "the form is still up";

    // Completion is not final after a timeout: the late answer calls the same callback again, this
    // time without an error, replaces the flags set by the timeout and restores the time scale.
    ASSERT_TRUE(sheet().Consent());  // the user answers after all
    Frame(2);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(completions[1].has_value());
    EXPECT_TRUE(AdmobConsentController::isPersonalized());
    EXPECT_TRUE(AdmobConsentController::isEurArea());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(ConsentControllerTest, KitErrorsCompleteWithTheirPrefixesAndLeaveTheFlags) {
    struct Case {
        const char* field;
        std::string expected;
    } cases[] = {{"update", "Consent UpdateError : offline backend"}, {"show", "Consent ShowError : offline backend"}};
    for (const Case& c : cases) {
        // One controller serves both rows, so the recorded completions, the kit and the profile
        // are cleared; otherwise the second row would find two completions and the update error
        // still set.
        completions.clear();
        ConsentKit::ConsentInformation::ResetToDefaults();
        profile = {};
        profile.region = ConsentProfile::Region::EEA;
        (std::string(c.field) == "update" ? profile.updateError : profile.formShowError) = "offline backend";
        Apply();
        Gather();
        RunReal(1.0);
        ASSERT_EQ(completions.size(), 1u) << c.field;
        EXPECT_EQ(completions[0].value_or(""), c.expected);
        // Matters most for the show error: a form that fails to appear must not leave the game
        // standing at time scale 0.
        EXPECT_EQ(Engine::Time::timeScale(), 1.0f) << c.field;
        EXPECT_TRUE(AdmobConsentController::isPersonalized());
        EXPECT_FALSE(AdmobConsentController::isEurArea());
    }
}

TEST_F(ConsentControllerTest, ADebugRequestCarriesTheSimulatedEeaAndTheTestDevice) {
    // The profile's own region is left alone, so the area flag can turn true only through the
    // simulated geography, which applies because this device id is on the request's test list.
    profile.deviceId = controller->TestDeviceID;  // this machine is the test device
    profile.answer = ConsentProfile::Answer::DoNotConsent;
    Apply();
    Gather(/*debug=*/true);
    const auto request = ConsentKit::ConsentInformation::LastRequest();
    ASSERT_TRUE(request && request->debugSettings);
    EXPECT_EQ(request->debugSettings->geography, ConsentKit::DebugGeography::EEA);
    EXPECT_EQ(request->debugSettings->testDeviceHashedIds, std::vector<std::string>{controller->TestDeviceID});
    RunReal(3.0);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(AdmobConsentController::isEurArea()) << "the simulated region applies to the test device";
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
}

TEST_F(ConsentControllerTest, ValuesOfTheWrongTypeReadAsAbsent) {
    // The digits would pass as a purpose string and the number fits a 32-bit integer, so the type
    // is the one thing wrong here. Personalisation starts out true, so finding it false shows that
    // the check ran and treated the value as absent.
    OsPreferences::SetInt("IABTCF_PurposeConsents", 1111111111);
    OsPreferences::SetString("IABTCF_gdprApplies", "1");
    controller->CheckPurposeConsent();
    EXPECT_FALSE(AdmobConsentController::isEurArea());
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
    EXPECT_TRUE(Engine::Debug::CapturedContains("IABTCF_PurposeConsents is not a string"));
    EXPECT_TRUE(Engine::Debug::CapturedContains("IABTCF_gdprApplies is not an integer"));
}

TEST_F(ConsentControllerTest, PrivacyOptionsChangeTheChoiceOrReportTheRawError) {
    std::vector<std::optional<std::string>> results;
    auto collect = [&](const std::optional<std::string>& e) { results.push_back(e); };
    Apply();  // outside the EEA: no privacy options
    Gather();
    RunReal(1.0);
    controller->ShowPrivacyOptionsForm(collect);
    Frame(2);
    ASSERT_EQ(results.size(), 1u);
    // The text arrives without the "Consent ShowError : " kind of prefix that gathering puts
    // before its errors.
    EXPECT_EQ(results[0].value_or(""), "Privacy options form is not required.");

    profile.region = ConsentProfile::Region::EEA;
    // A stored consent lets the second attempt finish without a form, which leaves the privacy
    // options as the only way to change the choice.
    profile.stored = ConsentProfile::Stored::Consent;
    profile.answer = ConsentProfile::Answer::DoNotConsent;
    Apply();
    Gather();
    RunReal(1.0);
    EXPECT_FALSE(sheet().visible()) << "a stored choice needs no form";
    EXPECT_TRUE(controller->PrivacyOptionsRequired());
    // Half speed differs from both the paused 0 and the normal 1, so pausing for the form or
    // restoring the scale afterwards would show up in the last check.
    Engine::Time::SetTimeScale(0.5f);
    controller->ShowPrivacyOptionsForm(collect);
    RunReal(3.0);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].has_value());
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
    EXPECT_TRUE(AdmobConsentController::isEurArea());
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f) << "the privacy options leave the time scale alone";
}

}  // namespace
