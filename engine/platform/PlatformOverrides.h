#pragma once
#include <optional>
#include <string>

namespace Engine {

// Replacements for what the machine reports, from the command line or a test. Unset fields
// leave the current value alone.
struct PlatformOverrides {
    std::optional<std::string> version;
    // An enumerator name ("French") or a locale ("fr_FR.UTF-8").
    std::optional<std::string> language;
    std::optional<int> memoryMB;
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    // true: the network is not reachable; false: reachable over the local network.
    std::optional<bool> offline;
    std::optional<std::string> dataDir;
    std::optional<int> qualityLevel;  // clamped to the ladder

    // Applies every valid field; an invalid one is logged and skipped. False if any was.
    bool Apply() const;
};

}  // namespace Engine
