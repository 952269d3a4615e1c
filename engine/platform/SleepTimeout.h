#pragma once

namespace Engine {

// Special values of Screen::sleepTimeout (otherwise a number of seconds).
struct SleepTimeout {
    static constexpr int NeverSleep = -1;     // the display stays on while the game runs
    static constexpr int SystemSetting = -2;  // the device's own setting
};

}  // namespace Engine
