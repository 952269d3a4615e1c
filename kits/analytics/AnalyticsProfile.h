#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "kits/analytics/BackendService.h"

namespace Analytics {

// The "analytics" section of the services profile: how the simulated analytics back end's
// dependency check ends and after how long.
//
//     "analytics": { "dependencyStatus": "available", "dependencyLatency": 0.5 }
//
// - dependencyStatus (string, default "available"): "available", or one of the unavailable
//   kinds "unavailable_disabled", "unavailable_invalid", "unavailable_missing",
//   "unavailable_permission", "unavailable_update_required", "unavailable_updating",
//   "unavailable_other".
// - dependencyLatency (seconds of real time, default 0.5, 0 to 3600): from the start of the
//   check to its continuation on the kit's worker thread.
struct AnalyticsProfile {
    static constexpr double kMaxLatency = 3600;

    BackendService::DependencyStatus dependencyStatus = BackendService::DependencyStatus::Available;
    double dependencyLatency = 0.5;

    // True when `section` is acceptable; `out` then holds it over the defaults. Otherwise
    // `error` names the field and the reason and `out` is left as it was. Unknown fields are
    // refused, so a misspelt key cannot silently fall back to a default.
    static bool Read(const nlohmann::json& section, AnalyticsProfile& out, std::string& error);
    // Read() into a scratch profile: the services profile's check of this section at load.
    static bool Validate(const nlohmann::json& section, std::string& error);
    // The section of the profile in force; a section that does not read (the profile was
    // checked at load, so only a test can get here) logs why and gives the defaults.
    static AnalyticsProfile Current();
};

}  // namespace Analytics
