/*
 * Finds the level files of a folder and reads their text. Scan fills a LevelDirectory by value and
 * never stops at a bad name: it records a fault and goes on. PathOf and the accessors then answer
 * from that snapshot, without looking at the disk again.
 */
#include "app/levels/LevelDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace LevelTool {

namespace fs = std::filesystem;

LevelDirectory LevelDirectory::Scan(const std::string& dir) {
    LevelDirectory d;
    d.m_dir = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        d.m_faults.push_back("Levels: the folder " + dir + " does not exist");
        return d;
    }
    // At most six digits without a leading zero, so std::stoi cannot overflow and each number has
    // one spelling.
    static const std::regex name(R"(Level ([1-9][0-9]{0,5})\.json)");
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        std::smatch m;
        if (!std::regex_match(file, m, name)) {
            d.m_faults.push_back("Levels: \"" + file + "\" is not named \"Level N.json\"");
            continue;
        }
        d.m_files[std::stoi(m[1].str())] = entry.path().string();
    }
    if (d.m_files.empty()) {
        d.m_faults.push_back("Levels: no level files in " + dir);
        return d;
    }
    int expected = 1;
    for (const auto& [n, path] : d.m_files) {
        // The map iterates in ascending order, so files 1, 2 and 5 report 3 and 4 as missing.
        for (; expected < n; ++expected) d.m_faults.push_back("Level " + std::to_string(expected) + ": the file is missing");
        expected = n + 1;
    }
    return d;
}

std::string LevelDirectory::PathOf(int number) const {
    auto it = m_files.find(number);
    if (it != m_files.end()) return it->second;
    // An unknown number still gets the path its file would have, so a caller can name a file that
    // does not exist yet.
    return (fs::path(m_dir) / ("Level " + std::to_string(number) + ".json")).string();
}

std::string LevelDirectory::DefaultDir() {
    std::error_code ec;
    if (fs::is_directory("assets/Levels", ec)) return "assets/Levels";
    if (const char* env = std::getenv("SW_ASSETS_DIR"); env && *env) return (fs::path(env) / "Levels").string();
    return (fs::path(SW_DEFAULT_ASSETS_DIR) / "Levels").string();
}

bool LevelDirectory::ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // `text` is replaced only once the file has opened; an empty file gives an empty string and
    // true.
    text = ss.str();
    return true;
}

}  // namespace LevelTool
