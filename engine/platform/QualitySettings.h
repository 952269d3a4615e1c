#pragma once
#include <string>
#include <vector>

namespace Engine {

// The graphics quality ladder, lowest first. The renderer reads the level in force.
class QualitySettings {
public:
    // {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Indexes outside the ladder are clamped to its ends. applyExpensiveChanges asks for the
    // costly parts (anti-aliasing) to change at once instead of at the next natural moment.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // The applyExpensiveChanges of the last SetQualityLevel.
    static bool lastChangeWasExpensive();

    // Vertical syncs per frame: 0 (off) to 4.
    static int vSyncCount();
    static void SetVSyncCount(int count);

    static void ResetToDefaults();
};

}  // namespace Engine
