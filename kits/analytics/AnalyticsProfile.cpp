/*
 * Turns the JSON settings of the dependency check into a typed struct and refuses whatever it does
 * not recognise. Validate and Current both go through Read, so a section is judged by the same
 * rules at load and at use. BackendService asks Current at the start of each check, which takes
 * the settings then in force.
 */
#include "kits/analytics/AnalyticsProfile.h"

#include <cmath>

#include "engine/log/Debug.h"
#include "kits/services/ServicesProfile.h"

namespace Analytics {

bool AnalyticsProfile::Read(const nlohmann::json& section, AnalyticsProfile& out, std::string& error) {
    if (section.is_null()) return true;  // no section: the defaults
    if (!section.is_object()) {
        error = "must be an object";
        return false;
    }
    // Fields gather in this copy, which reaches `out` only after the whole section has passed. A
    // good dependencyStatus followed by a bad dependencyLatency therefore changes nothing for the
    // caller.
    AnalyticsProfile read = out;
    for (const auto& [key, value] : section.items()) {
        if (key.starts_with("_")) continue;  // comments
        if (key == "dependencyStatus") {
            if (!value.is_string()) {
                error = "dependencyStatus: must be a string";
                return false;
            }
            auto status = DependencyStatusFromString(value.get_ref<const std::string&>());
            if (!status) {
                error = "dependencyStatus: must be \"available\" or one of the unavailable kinds "
                        "(unavailable_disabled, unavailable_invalid, unavailable_missing, "
                        "unavailable_permission, unavailable_update_required, unavailable_updating, "
                        "unavailable_other)";
                return false;
            }
            read.dependencyStatus = *status;
        } else if (key == "dependencyLatency") {
            // A boolean is a number to the JSON library's getters; refuse it outright.
            const double latency = value.is_number() ? value.get<double>() : NAN;
            // NaN needs the finiteness test, because both NaN < 0 and NaN > 3600 are false and the
            // range checks alone would let it through. The bounds themselves are accepted: 0 and
            // 3600 pass, 3600.5 does not.
            if (!value.is_number() || !std::isfinite(latency) || latency < 0 || latency > kMaxLatency) {
                error = "dependencyLatency: must be a number of seconds between 0 and 3600";
                return false;
            }
            read.dependencyLatency = latency;
        } else {
            error = key + ": unknown field (known: dependencyStatus, dependencyLatency)";
            return false;
        }
    }
    out = read;
    return true;
}

bool AnalyticsProfile::Validate(const nlohmann::json& section, std::string& error) {
    AnalyticsProfile ignored;
    return Read(section, ignored, error);
}

AnalyticsProfile AnalyticsProfile::Current() {
    AnalyticsProfile profile;
    std::string error;
    if (!Read(Services::ServicesProfile::Section("analytics"), profile, error)) {
        Engine::Debug::LogWarning("Analytics: the services profile's analytics section is refused (" + error +
                                  "); the back end uses its defaults");
        return AnalyticsProfile{};
    }
    return profile;
}

}  // namespace Analytics
