#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kits/analytics/InsightsService.h"
#include "src/analytics/AnalyticsType.h"

enum class AdFormat : int32_t;
enum class AdNetwork : int32_t;
namespace PrimaryAds {
struct AdValue;
}
namespace MediationAds {
struct AdInfo;
}

// The single funnel through which the game and the ads layer report to the analytics
// services. It formats each report and hands it on; it keeps no queue and no history.
// Main thread only: the ad networks relay their callbacks through the main-thread
// dispatcher before calling here.
//
//   ReportCustomEvent(type, data)        second analytics service: event named after `type`,
//                                        the elements chained into nested single-key objects
//                                        ({"Level5":"Complete"}); empty data sends nothing
//   ReportPlacementEvent(network, fmt)   second analytics service: "Placements" with
//                                        {"<format>":"<PlacementName>"}
//   ReportRevenue_Admob(value, fmt, unit)   a paid impression of the primary network
//   ReportRevenue_Applovin(info, fmt)       a paid impression of the mediation network
//
// Revenue goes to the attribution service and the second analytics service always, and as
// "ad_impression" to the analytics back end only once it has started
// (FirebaseManager::hasInitialized); a null record reports nothing.
class AnalyticsManager {
public:
    // Placement of the last interstitial or rewarded request, for the reports of that ad.
    static inline std::string PlacementName = "none";

    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
    static void ReportCustomEvent(AnalyticsType type, std::initializer_list<std::string> data) {
        ReportCustomEvent(type, std::vector<std::string>(data));
    }

    // `network` is not used: the placement is the same whichever network serves it.
    static void ReportPlacementEvent(AdNetwork network, AdFormat format);

    static void ReportRevenue_Admob(const PrimaryAds::AdValue* value, AdFormat format, const std::string& adUnit);
    static void ReportRevenue_Applovin(const MediationAds::AdInfo* adInfo, AdFormat format);

    // The revenue of a paid event of `micros` micro-units, as every receiver gets it: the
    // count and the quotient in single precision, then widened (1500 gives 0.0015f, not
    // 0.0015).
    static double MicrosToRevenue(int64_t micros);

    // The payload text of a custom event. Elements go in as they are, unescaped: receivers
    // must store the result as text.
    static std::string GetJsonFromParams(const std::vector<std::string>& data);
    // The second analytics service's ad type of a format.
    static Analytics::InsightsService::AdType GetAdType(AdFormat format);
    // Interstitial, rewarded and rewarded-interstitial revenue carries the placement.
    static bool isValidPlacementName(AdFormat format);

private:
    static bool IsNullOrEmpty(const std::vector<std::string>& data) { return data.empty(); }
    // Shared scratch buffer of the payload builder, cleared at each use.
    static inline std::string stringBuilder;
};
