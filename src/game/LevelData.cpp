/*
 * Converts the level order between JSON text and a list of 32-bit integers; an empty array is
 * accepted, and other keys are ignored.
 */
#include "src/game/LevelData.h"

#include <limits>

#include <nlohmann/json.hpp>

std::optional<LevelData> LevelData::FromJson(const std::string& text, std::string& error) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("Level") || !doc["Level"].is_array()) {
        error = "expected an object with a \"Level\" array";
        return std::nullopt;
    }
    LevelData data;
    for (const auto& v : doc["Level"]) {
        // Read as 64 bits first, so an entry such as 3000000000 is refused and not wrapped when
        // narrowed.
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            error = "every entry of \"Level\" must be a 32-bit integer";
            return std::nullopt;
        }
        data.Level.push_back(int32_t(v.get<int64_t>()));
    }
    return data;
}

std::string LevelData::ToJson() const { return nlohmann::json{{"Level", Level}}.dump(); }
