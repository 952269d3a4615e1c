#include "src/analytics/AnalyticsManager.h"

#include "kits/analytics/InsightsService.h"

const char* ToString(AnalyticsType type) {
    switch (type) {
        case AnalyticsType::GameData: return "GameData";
        case AnalyticsType::Extras: return "Extras";
        case AnalyticsType::GameDataProduction: return "GameDataProduction";
    }
    return "GameData";
}

std::string AnalyticsManager::GetJsonFromParams(const std::vector<std::string>& data) {
    stringBuilder.clear();
    const size_t n = data.size();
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
    Analytics::InsightsService::SendEvent(ToString(type), GetJsonFromParams(data));
}
