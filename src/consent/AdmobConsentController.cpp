/*
 * Runs one consent attempt as a chain of kit callbacks: information update, then a form if one is
 * needed, then the purpose check that stores the flags. Each way out goes through Complete, which
 * runs the list built by GatherConsent. WaitForConsentForm polls isLoading, timeout and duration
 * beside that chain and ends the attempt when the limit passes. It therefore has to start after
 * GatherConsent has set isLoading, or it returns at once. The callbacks hold a handle to the
 * controller and look it up again when they run.
 */
#include "src/consent/AdmobConsentController.h"

#include <cstdio>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/os/OsBridge.h"
#include "engine/os/OsBridgeException.h"
#include "engine/os/OsClass.h"
#include "engine/os/OsObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentInformation.h"
#include "src/ads/AdsManager.h"
#include "src/platform/MonetizationLogger.h"

namespace {

// The outcomes are kept under these names as integers 0 or 1. Renaming one makes existing installs
// fall back to the default given in its getter.
constexpr const char* kInitializeAdsKey = "UMP_initializeAds";
constexpr const char* kPersonalizedKey = "UMP_isPersonalized";
constexpr const char* kEurAreaKey = "UMP_isEurArea";

// The framework's values as the consent kit left them in the OS preferences. Each read is
// guarded on its own: a value of the other kind (a CMP that stores gdprApplies as the string
// "1", say) or a failing bridge reads as absent, with a line saying so, and never stops the
// other read.
struct FrameworkValues {
    std::optional<std::string> purposeConsents;
    std::optional<int> gdprApplies;
};

// Gets the application's default preferences through the current activity. If that step fails
// there is no object to query, so both values stay absent.
FrameworkValues ReadFrameworkValues() {
    FrameworkValues values;
    Engine::OsObject prefs;
    try {
        Engine::OsClass player(Engine::OsBridge::PlayerClassName);
        Engine::OsObject activity = player.GetStatic<Engine::OsObject>("currentActivity");
        player.Dispose();
        Engine::OsClass manager("android.preference.PreferenceManager");
        prefs = manager.CallStatic<Engine::OsObject>("getDefaultSharedPreferences", activity);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Consent: the application preferences cannot be read (") + e.what() +
                                  "); the consent values read as absent");
        return values;
    }
    try {
        // The null default makes a missing key come back as nullopt, which stays distinct from an
        // empty string.
        values.purposeConsents = prefs.Call<std::optional<std::string>>("getString", "IABTCF_PurposeConsents", nullptr);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Consent: IABTCF_PurposeConsents is not a string (") + e.what() +
                                  "); read as absent");
    }
    try {
        // getInt has no null default, so the key is looked up first. Otherwise a missing value
        // could not be told from a stored 0.
        if (prefs.Call<bool>("contains", "IABTCF_gdprApplies"))
            values.gdprApplies = prefs.Call<int32_t>("getInt", "IABTCF_gdprApplies", int32_t(0));
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Consent: IABTCF_gdprApplies is not an integer (") + e.what() +
                                  "); read as absent");
    }
    return values;
}

// %g drops trailing zeros, so 5.0f gives "5" and 2.5f gives "2.5", as the timeout message needs.
std::string FormatSeconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(seconds));
    return text;
}

}  // namespace

bool AdmobConsentController::CanInitializeAds() const { return Engine::PlayerPrefs::GetInt(kInitializeAdsKey, 0) == 1; }
void AdmobConsentController::SetCanInitializeAds(bool value) { Engine::PlayerPrefs::SetInt(kInitializeAdsKey, value ? 1 : 0); }
// With nothing stored this reads as true, so ads count as personalised until a purpose check or a
// timeout has stored a verdict.
bool AdmobConsentController::isPersonalized() { return Engine::PlayerPrefs::GetInt(kPersonalizedKey, 1) == 1; }
void AdmobConsentController::SetIsPersonalized(bool value) { Engine::PlayerPrefs::SetInt(kPersonalizedKey, value ? 1 : 0); }
bool AdmobConsentController::isEurArea() { return Engine::PlayerPrefs::GetInt(kEurAreaKey, 0) == 1; }
void AdmobConsentController::SetIsEurArea(bool value) { Engine::PlayerPrefs::SetInt(kEurAreaKey, value ? 1 : 0); }

bool AdmobConsentController::PrivacyOptionsRequired() const {
    return ConsentKit::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
           ConsentKit::PrivacyOptionsRequirementStatus::Required;
}

std::string AdmobConsentController::ConsentStatusName() {
    return std::string(ConsentKit::ToString(ConsentKit::ConsentInformation::GetConsentStatus()));
}

std::string AdmobConsentController::TimeoutMessage(float seconds) {
    return "Consent Timeout : Failed to get consent info within " + FormatSeconds(seconds) + " seconds.";
}

void AdmobConsentController::GatherConsent(bool debugConsent, bool targetUnderAge, Completion onComplete) {
    // The caller's completion first, then the internal step that ends the attempt.
    m_OnComplete = {};
    // An empty completion is left out, because calling an empty std::function throws.
    if (onComplete) m_OnComplete.Add([onComplete](std::optional<std::string> error) { onComplete(error); });
    Engine::Handle<AdmobConsentController> self = this;
    // Runs for success, error and timeout alike, so a failed attempt also lets the ads start.
    // While the caller's completion runs, isLoading is still true.
    m_OnComplete.Add([self](std::optional<std::string>) {
        if (AdmobConsentController* c = self.Get()) {
            c->isLoading = false;
            c->SetCanInitializeAds(true);
        }
    });
    // Set before the request goes out. If the update called back at once, setting it afterwards
    // would leave the attempt marked as running.
    isLoading = true;

    // The request parameters: the under-age tag, and in debug mode the simulated EEA for the
    // test device.
    ConsentKit::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = targetUnderAge;
    if (debugConsent) {
        ConsentKit::ConsentDebugSettings debug;
        debug.geography = ConsentKit::DebugGeography::EEA;
        debug.testDeviceHashedIds = {TestDeviceID};
        request.debugSettings = debug;
    }
    // The kit's error is reduced to its message here, so the rest of the chain handles plain
    // optional text.
    ConsentKit::ConsentInformation::Update(request, [self](std::optional<ConsentKit::FormError> error) {
        if (AdmobConsentController* c = self.Get())
            c->OnConsentInfoUpdated(error ? std::optional<std::string>(error->Message) : std::nullopt);
    });
}

void AdmobConsentController::Complete(const std::optional<std::string>& error) { m_OnComplete.Invoke(error); }

// Ends the attempt on an error or when ads may already be requested. Otherwise it keeps isLoading
// true and leaves completion to the form's callback or the timeout.
void AdmobConsentController::OnConsentInfoUpdated(std::optional<std::string> updateError) {
    if (updateError) {
        Complete("Consent UpdateError : " + *updateError);
        return;
    }
    if (ConsentKit::ConsentInformation::CanRequestAds()) {
        // Consent obtained earlier or not required here: the stored flags stay as they are.
        Complete(std::nullopt);
        return;
    }
    // A form is needed: the limit starts again, longer, to leave time for the choice.
    timeout = 0;
    // WaitForConsentForm reads both fields on every frame, so the change reaches a wait already in
    // progress. If the form is needed after 4 s, the attempt may last about 14 s in total.
    duration = 10;
    // No app-open ad pops up over the form.
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->SetAppOpenAutoShow(false);
    Engine::Handle<AdmobConsentController> self = this;
    ConsentKit::ConsentForm::Load([](std::shared_ptr<ConsentKit::ConsentForm>, std::optional<ConsentKit::FormError> error) {
        // The game pauses behind the form.
        Engine::Time::SetTimeScale(0);
        if (error) {
            Engine::Time::SetTimeScale(1);
            Engine::Debug::Log("Load Consent Error Success");
        }
    });
    ConsentKit::ConsentForm::LoadAndShowConsentFormIfRequired([self](std::optional<ConsentKit::FormError> error) {
        if (AdmobConsentController* c = self.Get()) {
            if (error) {
                c->Complete("Consent ShowError : " + error->Message);
            } else {
                // The flags are stored before completion, so the caller's completion already reads
                // the new choice.
                c->CheckPurposeConsent();
                c->Complete(std::nullopt);
            }
        }
        // Stands outside the handle check, so the game resumes on success, on error and when the
        // controller no longer exists.
        Engine::Time::SetTimeScale(1);
    });
}

Engine::Coroutine AdmobConsentController::WaitForConsentForm() {
    Engine::Handle<AdmobConsentController> self = this;
    while (true) {
        // Looked up again after each suspension, because the component may have been destroyed
        // between two frames.
        AdmobConsentController* c = self.Get();
        if (!c || !c->isLoading) co_return;
        // Unscaled: the time scale is 0 while the form is up.
        c->timeout += Engine::Time::unscaledDeltaTime();
        // The limit itself still counts as in time: at a duration of 5 the attempt times out only
        // once the sum exceeds 5.
        if (c->timeout > c->duration) {
            // Stored before Complete, so the caller's completion sees the restrictive flags rather
            // than the earlier ones.
            SetIsEurArea(false);
            SetIsPersonalized(false);
            c->Complete(TimeoutMessage(c->duration));
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

// Works outside the attempt: it touches neither isLoading nor the time limit. An error leaves the
// stored flags as they were, while success evaluates them again before onComplete runs.
void AdmobConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    Engine::Handle<AdmobConsentController> self = this;
    ConsentKit::ConsentForm::ShowPrivacyOptionsForm([self, onComplete](std::optional<ConsentKit::FormError> error) {
        if (error) {
            if (onComplete) onComplete(error->Message);
            return;
        }
        if (AdmobConsentController* c = self.Get()) c->CheckPurposeConsent();
        if (onComplete) onComplete(std::nullopt);
    });
}

bool AdmobConsentController::CompareStringWithChars(const std::string& consent, const std::string& aquired) {
    if (consent.size() != aquired.size()) return false;
    for (size_t i = 0; i < consent.size(); ++i)
        if (consent[i] != aquired[i]) return false;
    return true;
}

// Both verdicts start as false. eurArea is settled before the length check, so gdprApplies = 1
// counts even when the purpose string is absent or short.
AdmobConsentController::PurposeVerdict AdmobConsentController::EvaluatePurposeConsent(
    const std::optional<std::string>& purposeConsents, const std::optional<int>& gdprApplies) {
    PurposeVerdict verdict;
    verdict.eurArea = gdprApplies.has_value() && *gdprApplies == 1;
    // The highest index read below is 9, so at least ten characters are needed. Anything shorter
    // counts as not personalised.
    if (!purposeConsents || purposeConsents->size() < 10) return verdict;
    // Purposes 1, 2, 3, 4, 7, 9 and 10 must all be consented; 5, 6 and 8 (content
    // personalisation and measurement) do not matter for ads.
    const std::string& p = *purposeConsents;
    // Purpose n is at index n - 1. "1111001011" yields "1111111" and is personalised, although
    // purposes 5, 6 and 8 are 0. "1101001011" yields "1101111" and is not, because purpose 3 is
    // missing.
    const std::string acquired{p[0], p[1], p[2], p[3], p[6], p[8], p[9]};
    verdict.personalized = CompareStringWithChars("1111111", acquired);
    return verdict;
}

// Reads both values once, so the logged line and the stored flags come from the same snapshot.
void AdmobConsentController::CheckPurposeConsent() {
    const FrameworkValues values = ReadFrameworkValues();
    // Absent values are logged as an empty string and 0. The warnings from ReadFrameworkValues
    // tell a failed read from a real 0.
    const std::string line = "PurposeConsents = " + values.purposeConsents.value_or("") +
                             ", gdprApplies = " + std::to_string(values.gdprApplies.value_or(0));
    try {
        MonetizationLogger::Log(line);
    } catch (const std::exception& e) {
        // The log must not stop the flags from being stored.
        Engine::Debug::LogWarning(line + " (the monetization log failed: " + e.what() + ")");
    }
    const PurposeVerdict verdict = EvaluatePurposeConsent(values.purposeConsents, values.gdprApplies);
    SetIsEurArea(verdict.eurArea);
    SetIsPersonalized(verdict.personalized);
}
