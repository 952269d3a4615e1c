#pragma once

namespace Tween {

// How a looping tween begins each loop after the first.
enum class LoopType {
    // Every loop plays from the start value to the end value again.
    Restart,
    // Loops alternate direction: start to end, end to start, ...; a backward loop mirrors
    // the forward one in time (the value at t is the forward value at duration - t).
    Yoyo,
    // Every loop continues from where the previous one ended, adding the change once more:
    // loop i runs from start + i * change to start + (i + 1) * change.
    Incremental,
};

}  // namespace Tween
