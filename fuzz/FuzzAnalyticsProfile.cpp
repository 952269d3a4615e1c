// The services profile's "analytics" section from arbitrary bytes: the reader either refuses
// it with a reason or yields a status it knows and a latency inside its range, and a refused
// section leaves the profile it was given untouched.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kits/analytics/AnalyticsProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json section =
        nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr,
                              false);
    if (section.is_discarded()) return 0;
    Analytics::AnalyticsProfile profile;
    profile.dependencyLatency = 7;
    std::string error;
    if (Analytics::AnalyticsProfile::Read(section, profile, error)) {
        if (!std::isfinite(profile.dependencyLatency) || profile.dependencyLatency < 0 ||
            profile.dependencyLatency > Analytics::AnalyticsProfile::kMaxLatency)
            std::abort();
        if (Analytics::DependencyStatusFromString(Analytics::ToString(profile.dependencyStatus)) !=
            profile.dependencyStatus)
            std::abort();
    } else if (error.empty() || profile.dependencyLatency != 7) {
        std::abort();
    }
    return 0;
}
