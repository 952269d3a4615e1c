#pragma once
#include <string>

#include "app/runner/HeadlessRunner.h"

namespace App {

// Exit codes of a level file run with a replay, so that a designer's script can check a
// level's intended solution: the level was won; it failed and was not won; neither by the end.
// 2 is bad usage or a refused input file, 1 another failure (a screenshot not written).
constexpr int kLevelExitWon = 0;
constexpr int kLevelExitFailed = 3;
constexpr int kLevelExitNoOutcome = 4;

// Plays one level file headless in front of the Gameplay camera: feeds a replay (or runs a
// number of frames), writes the raises of the events hub. With a replay the exit code gives
// the outcome (above); without one, 0 when the run finished.
int RunLevelFile(const RunOptions& options);

}  // namespace App
