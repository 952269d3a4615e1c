#pragma once
#include <map>
#include <string>
#include <vector>

namespace LevelTool {

// The level files of a folder: "Level N.json" for N = 1, 2, 3... Other .json files and gaps
// in the numbering are faults of the set.
class LevelDirectory {
public:
    static LevelDirectory Scan(const std::string& dir);

    const std::string& dir() const { return m_dir; }
    // Level number -> path.
    const std::map<int, std::string>& files() const { return m_files; }
    // Faults of the set as a whole (missing folder, misnamed files, gaps), one line each.
    const std::vector<std::string>& faults() const { return m_faults; }
    std::string PathOf(int number) const;

    // The folder the tool works on when none is given: ./assets/Levels if it exists, else the
    // project's asset folder (SW_ASSETS_DIR in the environment, else the one built in).
    static std::string DefaultDir();
    static bool ReadFile(const std::string& path, std::string& text);

private:
    std::string m_dir;
    std::map<int, std::string> m_files;
    std::vector<std::string> m_faults;
};

}  // namespace LevelTool
