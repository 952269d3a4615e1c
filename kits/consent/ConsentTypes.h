#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The vocabulary of the consent kit: what the kit knows about the user's consent, what a
// caller asks of it, and how it reports a failure.
namespace ConsentKit {

// The user's consent for personalised advertising, as the kit knows it after an update.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// Whether the app must offer a way back into the privacy choices (a settings entry).
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

// Where the kit pretends the device is, for testing: only on the devices listed in the
// debug settings.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    // Hashed ids of the devices that get the simulated region (the kit logs this device's id).
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    // The user is under the age of consent.
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

// A failure of an update, a form load or a form show.
struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

// The framework's ten purposes, purpose 1 first.
constexpr int kPurposeCount = 10;

std::string_view ToString(ConsentStatus status);
std::string_view ToString(PrivacyOptionsRequirementStatus status);
std::string_view ToString(DebugGeography geography);

}  // namespace ConsentKit
