#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace Analytics {

// One receiver's file in the data folder, one JSON object per line, so that a session can be
// read back line by line.
class JsonLinesFile {
public:
    // "<data folder>/<name>".
    static std::string PathOf(const std::string& name);
    // Appends `line` (texts that are not UTF-8 are repaired, never refused); a file that
    // cannot be written gets one warning and the report is dropped.
    static void Append(const std::string& path, const nlohmann::json& line);
};

}  // namespace Analytics
