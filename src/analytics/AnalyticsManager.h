#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "src/analytics/AnalyticsType.h"

// The single funnel through which the game and the ads layer report to the analytics
// services. It formats each report and hands it on; it keeps no queue and no history.
class AnalyticsManager {
public:
    // Placement of the last interstitial or rewarded request, for the reports of that ad.
    static inline std::string PlacementName = "none";

    // A custom event named after `type`, with the elements chained into nested single-key
    // objects: {"Level5":"Complete"}. Empty data sends nothing.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
    static void ReportCustomEvent(AnalyticsType type, std::initializer_list<std::string> data) {
        ReportCustomEvent(type, std::vector<std::string>(data));
    }

    static std::string GetJsonFromParams(const std::vector<std::string>& data);

private:
    static bool IsNullOrEmpty(const std::vector<std::string>& data) { return data.empty(); }
    static inline std::string stringBuilder;
};
