/*
 * Carries a set of optional settings over to the platform classes. Fields are handled
 * independently: an unset one leaves the current value alone, and one that fails its check is
 * logged and passed over while the rest still take effect. The result is false if at least one was
 * refused.
 */
#include "engine/platform/PlatformOverrides.h"

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"

namespace Engine {
namespace {

// Returns false so that a caller can log and clear its result in one assignment.
bool Reject(const std::string& what) {
    Debug::LogError("Platform override ignored: " + what);
    return false;
}

}  // namespace

bool PlatformOverrides::Apply() const {
    bool ok = true;
    if (version) {
        if (version->empty()) ok = Reject("empty version");
        else Application::SetVersion(*version);
    }
    if (language) {
        auto named = SystemLanguageFromName(*language);
        // A language name is tried first, then a locale string. Unknown is refused when it comes
        // from the locale lookup; a name that resolves is taken as it is.
        SystemLanguage parsed = named ? *named : SystemLanguageFromLocale(*language);
        if (!named && parsed == SystemLanguage::Unknown) ok = Reject("unknown language '" + *language + "'");
        else Application::SetSystemLanguage(parsed);
    }
    if (memoryMB) {
        if (*memoryMB <= 0) ok = Reject("memory size " + std::to_string(*memoryMB) + " MB");
        else SystemInfo::SetSystemMemorySize(*memoryMB);
    }
    if (screenWidth || screenHeight) {
        // A missing side keeps its current size: width 800 alone on a 1280x720 screen gives
        // 800x720. One bad side refuses both.
        int w = screenWidth.value_or(Screen::width()), h = screenHeight.value_or(Screen::height());
        if (w <= 0 || h <= 0) ok = Reject("screen size " + std::to_string(w) + "x" + std::to_string(h));
        else Screen::SetResolution(w, h);
    }
    if (offline)
        Application::SetInternetReachability(*offline ? NetworkReachability::NotReachable
                                                      : NetworkReachability::ReachableViaLocalAreaNetwork);
    if (dataDir) {
        if (dataDir->empty()) ok = Reject("empty data folder");
        else Application::SetPersistentDataPath(*dataDir);
    }
    if (qualityLevel) QualitySettings::SetQualityLevel(*qualityLevel);
    return ok;
}

}  // namespace Engine
