#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Haptics {

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

const char* ToString(HapticType type);

struct PlayedHaptic {
    HapticType type;
    double time;  // real time of the engine when it was played
};

// The vibration motor of the phone stand-in. A desktop has none: each haptic is logged,
// recorded for tests and headless runs, and handed to the presenter (the window makes the
// picture pulse briefly).
class HapticController {
public:
    // Plays a predefined haptic. A device without haptic patterns would vibrate plainly
    // when `fallbackToVibrate` is true; ours always plays the pattern.
    static void Play(HapticType type, bool fallbackToVibrate = true);

    static const std::vector<PlayedHaptic>& Played();
    static void ClearPlayed();
    static int Count(HapticType type);

    // Set by the window layer; nullptr when headless.
    static void SetPresenter(std::function<void(HapticType)> presenter);
};

}  // namespace Haptics
