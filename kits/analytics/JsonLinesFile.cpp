/*
 * Builds paths in the data folder and appends JSON values to a file, opening and closing it on
 * each call.
 */
#include "kits/analytics/JsonLinesFile.h"

#include <filesystem>
#include <fstream>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace Analytics {

std::string JsonLinesFile::PathOf(const std::string& name) {
    return (std::filesystem::path(Engine::Application::persistentDataPath()) / name).string();
}

void JsonLinesFile::Append(const std::string& path, const nlohmann::json& line) {
    std::ofstream out(path, std::ios::app);
    if (!out) {
        Engine::Debug::LogWarning("Analytics: cannot append to " + path);
        return;
    }
    // An indent of -1 keeps the value on one line, since newlines inside texts are escaped; the
    // default error handler would throw on invalid UTF-8.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace Analytics
