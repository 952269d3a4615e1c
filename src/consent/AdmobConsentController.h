#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

// Gathers the user's consent for personalised ads through the consent kit, with a time limit
// so the game never waits for it, and keeps the outcome in three stored flags:
//
// | Member                      | Meaning                                                        |
// |-----------------------------|----------------------------------------------------------------|
// | GatherConsent(debug, underAge, onComplete) | one attempt; onComplete gets nullopt or an error text |
// | WaitForConsentForm()        | timed sequence: ends when the attempt completes or times out   |
// | ShowPrivacyOptionsForm(cb)  | the kit's privacy-options form; cb gets nullopt or the error   |
// | CanInitializeAds()          | "UMP_initializeAds" == 1: an attempt has completed once        |
// | isPersonalized()            | "UMP_isPersonalized" == 1 (default 1): ads may be personalised |
// | isEurArea()                 | "UMP_isEurArea" == 1 (default 0): consent law applies          |
// | PrivacyOptionsRequired()    | the kit requires a way back into the privacy choices           |
//
// The limit is 5 s of unscaled time for the information update and 10 s counted afresh from
// the moment a form is needed (the time on the form included); a timeout stores both flags
// false and completes with "Consent Timeout : Failed to get consent info within 5 seconds."
// (or 10). Every completion, of whatever kind, stores CanInitializeAds; an attempt that
// finishes after its timeout completes a second time. While the form is up the time scale is 0.
//
// Main thread only: the kit's callbacks arrive on the main thread and change the time scale.
class AdmobConsentController : public Engine::Component {
public:
    // A completion: nullopt on success, else the error text.
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    // The device for which the kit simulates the EEA while debugging (a scene setting).
    std::string TestDeviceID = "3F9A61C0B2D74E58A1C6D0F3B7E2948C_";
    // Unscaled seconds waited so far in the current attempt, and its limit.
    float timeout = 0;
    float duration = 5;
    bool isLoading = false;
    // The current attempt's completion: the caller's, then the internal step.
    Engine::Action<std::optional<std::string>> m_OnComplete;

    void GatherConsent(bool debugConsent, bool targetUnderAge, Completion onComplete);
    Engine::Coroutine WaitForConsentForm();
    void ShowPrivacyOptionsForm(Completion onComplete);

    bool CanInitializeAds() const;
    void SetCanInitializeAds(bool value);
    static bool isPersonalized();
    static void SetIsPersonalized(bool value);
    static bool isEurArea();
    static void SetIsEurArea(bool value);
    bool PrivacyOptionsRequired() const;

    // The kit's consent status name ("Unknown", "NotRequired", "Required", "Obtained"), for
    // the ads manager's log.
    static std::string ConsentStatusName();

    // The timeout message with its limit filled in.
    static std::string TimeoutMessage(float seconds);
    // True exactly when `consent` and `aquired` have the same length and the same characters.
    static bool CompareStringWithChars(const std::string& consent, const std::string& aquired);

    // Reads the framework values from the OS preferences and stores isEurArea and
    // isPersonalized from them. A value of the wrong type reads as absent (logged).
    void CheckPurposeConsent();

    // What CheckPurposeConsent concludes from the values it read, for tests and tools.
    struct PurposeVerdict {
        bool eurArea = false;
        bool personalized = false;
    };
    static PurposeVerdict EvaluatePurposeConsent(const std::optional<std::string>& purposeConsents,
                                                 const std::optional<int>& gdprApplies);

private:
    void OnConsentInfoUpdated(std::optional<std::string> updateError);
    void Complete(const std::optional<std::string>& error);
};
