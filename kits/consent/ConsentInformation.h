#pragma once
#include <functional>
#include <optional>
#include <string>

#include "kits/consent/ConsentProfile.h"
#include "kits/consent/ConsentTypes.h"

// The consent kit that accompanies the primary ad network, simulated on the desktop.
//
// An information update asks (after the profile's latency) whether consent law applies to
// this user and whether a choice is already stored; it leaves the consent status and the
// privacy-options requirement for the app to read, and answers with nothing or an error.
// Forms (ConsentForm) then collect the choice. A choice is kept in the kit's own storage
// (ConsentStore) and written as the consent framework's values to the operating system's
// application preferences (Engine::OsPreferences): "IABTCF_PurposeConsents",
// "IABTCF_gdprApplies" and "IABTCF_TCString".
//
// Threads: call from the main thread. Every callback arrives on the main thread, at the
// input step of a later frame (never inside the call that asked), so a callback may change
// the engine's time scale. A callback is called exactly once. Latencies are in the engine's
// real time, so they run on while the time scale is 0. Nothing is retried by the kit.
// Replacing the engine's world (Runtime::Reset) drops what is pending, uncalled.
//
// Journal: "consent.jsonl" in the data folder, one line per update asked ("update"), answered
// ("updated", "update_failed"), form shown ("form_show") and choice stored ("choice").
namespace ConsentKit {

class ConsentInformation {
public:
    using UpdateCallback = std::function<void(std::optional<FormError> error)>;

    // Updates the consent information with the request's parameters. Debug settings whose
    // test devices list this device's hashed id replace the region with their simulated one.
    static void Update(const ConsentRequestParameters& request, UpdateCallback onUpdate);

    // As of the last update (before any update in this run: Obtained when a choice is stored
    // from an earlier run, else Unknown).
    static ConsentStatus GetConsentStatus();
    // Consent is obtained or not required.
    static bool CanRequestAds();
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    // Whether the last update found a form to show (consent law applies).
    static bool IsConsentFormAvailable();
    // Forgets the stored choice and the framework's values in the preferences, as a user who
    // clears the app's data; the status goes back to Unknown.
    static void Reset();

    // The simulation: the profile in force (ResetToDefaults reads the default one). Applying
    // a profile carries out its "stored" setting at once.
    static void Configure(const ConsentProfile& profile);
    static const ConsentProfile& profile();
    // This device's hashed id, for the test-device list of the debug settings (logged at the
    // first update).
    static std::string DeviceHashedId();
    // The parameters of the latest update, and the number of updates asked for in this run.
    static std::optional<ConsentRequestParameters> LastRequest();
    static int UpdateCount();

    // Back to a fresh kit for tests: the default profile, nothing pending, no form shown. The
    // kit's storage and the preferences are files in the data folder and stay.
    static void ResetToDefaults();
};

}  // namespace ConsentKit
