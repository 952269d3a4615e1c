#pragma once

namespace Engine {

// Puts Application, Screen, SystemInfo and QualitySettings back to the machine's defaults.
struct PlatformDefaults {
    static void Reset();
};

}  // namespace Engine
