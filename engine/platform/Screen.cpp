/*
 * Holds resolution, dpi and sleep timeout in process-wide atomics behind static accessors. Width
 * and height share one 64-bit word, width in the upper half, and SetResolution replaces both in a
 * single store. Dpi and timeout are stored as given, without a check.
 */
#include "engine/platform/Screen.h"

#include <atomic>
#include <string>

#include "engine/log/Debug.h"

namespace Engine {
namespace {

constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
constexpr float kDefaultDpi = 326.0f;

// Width and height in one word, so that a reader on another thread never sees half a resize.
std::atomic<unsigned long long> screenSize{(unsigned long long)kDefaultWidth << 32 | unsigned(kDefaultHeight)};
std::atomic<float> dpiValue{kDefaultDpi};
std::atomic<int> sleepSeconds{SleepTimeout::SystemSetting};

}  // namespace

int Screen::width() { return int(screenSize.load() >> 32); }
int Screen::height() { return int(screenSize.load() & 0xffffffffu); }

void Screen::SetResolution(int width, int height) {
    // Refusing the pair before the store keeps the previous size whole and both halves positive,
    // so the shift and the mask give back exactly the ints put in.
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("Screen: ignored the resolution " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    screenSize = (unsigned long long)unsigned(width) << 32 | unsigned(height);
}

float Screen::dpi() { return dpiValue; }
void Screen::SetDpi(float dpi) { dpiValue = dpi; }

int Screen::sleepTimeout() { return sleepSeconds; }
void Screen::SetSleepTimeout(int seconds) { sleepSeconds = seconds; }

void Screen::ResetToDefaults() {
    SetResolution(kDefaultWidth, kDefaultHeight);
    dpiValue = kDefaultDpi;
    sleepSeconds = SleepTimeout::SystemSetting;
}

}  // namespace Engine
