/*
 * Gives the event name for a custom event kind; a value outside the enumerators becomes
 * "GameData".
 */
#include "src/analytics/AnalyticsType.h"

const char* ToString(AnalyticsType type) {
    switch (type) {
        case AnalyticsType::GameData: return "GameData";
        case AnalyticsType::Extras: return "Extras";
        case AnalyticsType::GameDataProduction: return "GameDataProduction";
    }
    return "GameData";
}
