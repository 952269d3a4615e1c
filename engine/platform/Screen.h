#pragma once
#include "engine/platform/SleepTimeout.h"

namespace Engine {

// The screen the game draws on, in pixels. The window layer keeps it in step with the window;
// headless it is a portrait phone, 540 x 960 at 326 dpi.
class Screen {
public:
    static int width();
    static int height();
    // Sizes of zero or less are refused with a warning.
    static void SetResolution(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);

    // Seconds of inactivity before the display dims, or SleepTimeout::NeverSleep /
    // SleepTimeout::SystemSetting (the default).
    static int sleepTimeout();
    static void SetSleepTimeout(int seconds);

    static void ResetToDefaults();
};

}  // namespace Engine
