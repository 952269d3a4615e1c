#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The level order as the remote configuration delivers it: entry k is the level asset
// played as level number k + 1. JSON form: {"Level": [3, 1, 2]}.
struct LevelData {
    std::vector<int32_t> Level;

    // Reads the JSON form; nothing (and `error` set) when the text is not such an object.
    static std::optional<LevelData> FromJson(const std::string& text, std::string& error);
    std::string ToJson() const;
};
