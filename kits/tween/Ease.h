#pragma once

namespace Tween {

// The shape of a tween's progress over one loop: maps elapsed/duration (0..1) to the share of
// the change applied. Every ease maps 0 to exactly 0 and 1 to exactly 1, so a tween always
// starts at its start value and lands exactly on its end value. See Easing for the formulas.
//
// A tween that is given no ease uses OutQuad (Tween::kDefaultEase): fast at first, settling
// gently, which suits interface motion, the bulk of what this game animates.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    // Rises to the end in a number of quick spurts ("flashes") separated by near-stops; never
    // leaves 0..1 and reaches 1 only at the very end. The amplitude is the flash count.
    Flash,
};

// Number of enumerators, for tables and tests.
inline constexpr int kEaseCount = int(Ease::Flash) + 1;

}  // namespace Tween
