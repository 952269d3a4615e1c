#pragma once
#include <cstdint>

// The kinds of custom events; the enumerator's name is the event name sent.
enum class AnalyticsType : int32_t { GameData = 0, Extras = 1, GameDataProduction = 2 };

const char* ToString(AnalyticsType type);
