/*
 * Resets the four platform classes one after another, Application first, so its state listeners
 * may run before the others are reset.
 */
#include "engine/platform/PlatformDefaults.h"

#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"

namespace Engine {

void PlatformDefaults::Reset() {
    Application::ResetToDefaults();
    Screen::ResetToDefaults();
    SystemInfo::ResetToDefaults();
    QualitySettings::ResetToDefaults();
}

}  // namespace Engine
