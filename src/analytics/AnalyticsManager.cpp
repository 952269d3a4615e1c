/*
 * Turns game and ad events into the payloads of three analytics services. A revenue report drops a
 * null record, settles one amount and one format name, and then sends them to the back end if it
 * has started, to attribution and to insights, in that order. PlacementName is shared state read
 * at the moment of reporting, so it must be set before the reports of that ad arrive.
 */
#include "src/analytics/AnalyticsManager.h"

#include <algorithm>
#include <cctype>

#include "kits/analytics/AttributionService.h"
#include "kits/analytics/BackendService.h"
#include "kits/mediation_ads/MediationTypes.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"
#include "src/ads/AdFormat.h"
#include "src/ads/AdNetwork.h"
#include "src/analytics/FirebaseManager.h"

using Analytics::AttributionService;
using Analytics::BackendService;
using Analytics::InsightsService;

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string FormatName(AdFormat format) { return std::string(ToString(format)); }

}  // namespace

// Every element but the last opens an object with itself as the key; the last becomes the string
// value, and n - 1 braces close what was opened. "Level", "5", "Complete" gives
// {"Level":{"5":"Complete"}}, while a single element gives only a quoted string with no object
// around it.
std::string AnalyticsManager::GetJsonFromParams(const std::vector<std::string>& data) {
    stringBuilder.clear();
    const size_t n = data.size();
    // Without this return, n - 1 would wrap around on the unsigned size and index far out of
    // range.
    if (n == 0) return stringBuilder;
    for (size_t i = 0; i + 1 < n; ++i) {
        stringBuilder += "{\"";
        stringBuilder += data[i];
        stringBuilder += "\":";
    }
    stringBuilder += '"';
    stringBuilder += data[n - 1];
    stringBuilder += '"';
    stringBuilder.append(n - 1, '}');
    return stringBuilder;
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
    if (IsNullOrEmpty(data)) return;
    InsightsService::SendEvent(ToString(type), GetJsonFromParams(data));
}

void AnalyticsManager::ReportPlacementEvent(AdNetwork /*network*/, AdFormat format) {
    // The placement keeps its letter case here, whereas the revenue reports lower it.
    InsightsService::SendEvent("Placements", "{\"" + FormatName(format) + "\":\"" + PlacementName + "\"}");
}

double AnalyticsManager::MicrosToRevenue(int64_t micros) {
    // Above 16,777,216 the conversion to float can already round the count: 16,777,217 micros are
    // divided as 16,777,216.
    const float revenue = float(micros) / 1000000.0f;
    return double(revenue);
}

InsightsService::AdType AnalyticsManager::GetAdType(AdFormat format) {
    using A = InsightsService::AdType;
    // App-open goes out as Other, the same type the fallback gives, and rewarded-interstitial
    // counts as Interstitial rather than Rewarded.
    switch (format) {
        case AdFormat::Banner: return A::Banner;
        case AdFormat::MREC: return A::MREC;
        case AdFormat::Interstitial: return A::Interstitial;
        case AdFormat::Rewarded: return A::Rewarded;
        case AdFormat::AppOpen: return A::Other;
        case AdFormat::NativeAd: return A::Native;
        case AdFormat::RewardedInt: return A::Interstitial;
    }
    return A::Other;
}

bool AnalyticsManager::isValidPlacementName(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::RewardedInt;
}

void AnalyticsManager::ReportRevenue_Admob(const PrimaryAds::AdValue* value, AdFormat format,
                                           const std::string& adUnit) {
    if (!value) return;
    const double revenue = MicrosToRevenue(value->Value);
    const std::string formatName = FormatName(format);

    // An impression paid before the flag is up is not kept for later: the back end never gets it,
    // while the two services below still do.
    if (FirebaseManager::hasInitialized) {
        BackendService::LogEvent("ad_impression", {{"ad_platform", "Admob"},
                                                   {"ad_source", "Admob_Native"},
                                                   {"ad_unit_name", formatName + "_" + adUnit},
                                                   {"ad_format", "Admob_" + formatName},
                                                   {"value", revenue},
                                                   {"currency", value->CurrencyCode}});
    }

    AttributionService::AdRevenue attribution("admob_sdk");
    attribution.SetRevenue(revenue, "USD");
    AttributionService::TrackAdRevenue(attribution);

    InsightsService::AdRevenue insights;
    insights.amount = revenue;
    insights.currency = "USD";
    insights.adType = GetAdType(format);
    insights.adNetwork = "Admob_Native";
    insights.adUnitId = adUnit;
    // For other formats the field keeps its default, since PlacementName may still hold the
    // placement of an earlier interstitial or rewarded request.
    if (isValidPlacementName(format)) insights.placementName = Lower(PlacementName);
    InsightsService::ReportAdRevenue(insights);
}

void AnalyticsManager::ReportRevenue_Applovin(const MediationAds::AdInfo* adInfo, AdFormat format) {
    if (!adInfo) return;
    // This amount is used as the record gives it, with no conversion from micro-units.
    const double revenue = adInfo->Revenue;
    const std::string formatName = FormatName(format);

    if (FirebaseManager::hasInitialized) {
        BackendService::LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                   {"ad_source", adInfo->NetworkName},
                                                   {"ad_unit_name", formatName + "_" + adInfo->AdUnitIdentifier},
                                                   {"ad_format", "Applovin_" + formatName},
                                                   {"value", revenue},
                                                   {"currency", "USD"}});
    }

    AttributionService::AdRevenue attribution("applovin_max_sdk");
    attribution.SetRevenue(revenue, "USD");
    // Unlike the primary network's report, this one also gives attribution the network and the
    // unit, the latter prefixed with the format name.
    attribution.adRevenueNetwork = adInfo->NetworkName;
    attribution.adRevenueUnit = formatName + "_" + adInfo->AdUnitIdentifier;
    AttributionService::TrackAdRevenue(attribution);

    InsightsService::AdRevenue insights;
    insights.amount = revenue;
    insights.currency = "USD";
    insights.adType = GetAdType(format);
    insights.adNetwork = adInfo->NetworkName;
    insights.adUnitId = adInfo->AdUnitIdentifier;
    if (isValidPlacementName(format)) insights.placementName = Lower(PlacementName);
    InsightsService::ReportAdRevenue(insights);
}
