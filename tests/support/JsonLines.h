#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Testing {

// Every line of a JSON-lines file, parsed; a line that is not one JSON object fails the
// test that reads it (with the file and the line number).
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            ADD_FAILURE() << path << ":" << number << " is not a JSON object: " << text;
            continue;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The lines whose `key` equals `value`.
inline std::vector<nlohmann::json> LinesWhere(const std::vector<nlohmann::json>& lines, const std::string& key,
                                              const nlohmann::json& value) {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.contains(key) && l[key] == value) out.push_back(l);
    return out;
}

}  // namespace Testing
