/*
 * Keeps the quality level, the kind of its last change and the vertical sync count in process-wide
 * atomics behind static accessors. The setters clamp their arguments, so a reader can index the
 * ladder without a check. The level and its flag are two separate stores.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>
#include <atomic>

namespace Engine {
namespace {

// A phone starts in the middle of the ladder; the frame-rate watch moves it from there.
constexpr int kDefaultLevel = 2;
constexpr int kDefaultVSync = 1;

std::atomic<int> level{kDefaultLevel};
std::atomic<bool> expensive{true};
std::atomic<int> vSync{kDefaultVSync};

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> ladder{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return ladder;
}

int QualitySettings::GetQualityLevel() { return level; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    // The ladder has six names, so 9 becomes 5 and -3 becomes 0.
    level = std::clamp(index, 0, int(names().size()) - 1);
    expensive = applyExpensiveChanges;
}

bool QualitySettings::lastChangeWasExpensive() { return expensive; }

int QualitySettings::vSyncCount() { return vSync; }
void QualitySettings::SetVSyncCount(int count) { vSync = std::clamp(count, 0, 4); }

void QualitySettings::ResetToDefaults() {
    level = kDefaultLevel;
    expensive = true;
    vSync = kDefaultVSync;
}

}  // namespace Engine
