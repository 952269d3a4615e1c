/*
 * Maps each consent enum value to a fixed English name, returned as a view of a string literal, so
 * nothing is allocated and the result stays valid for the life of the program.
 */
#include "kits/consent/ConsentTypes.h"

namespace ConsentKit {

std::string_view ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

std::string_view ToString(PrivacyOptionsRequirementStatus status) {
    switch (status) {
        case PrivacyOptionsRequirementStatus::Unknown: return "Unknown";
        case PrivacyOptionsRequirementStatus::NotRequired: return "NotRequired";
        case PrivacyOptionsRequirementStatus::Required: return "Required";
    }
    return "Unknown";
}

std::string_view ToString(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::Disabled: return "Disabled";
        case DebugGeography::EEA: return "EEA";
        case DebugGeography::NotEEA: return "NotEEA";
    }
    // A number cast from outside the enum reads as Disabled, because this enum has no Unknown
    // value to fall back on.
    return "Disabled";
}

}  // namespace ConsentKit
