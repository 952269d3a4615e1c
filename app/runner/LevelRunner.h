#pragma once
#include <string>

#include "app/runner/HeadlessRunner.h"

namespace App {

// Plays one level file headless in front of the Gameplay camera: feeds a replay (or runs a
// number of frames), writes the raises of the events hub. Exit code 0 when the run finished,
// 2 when an input file was refused.
int RunLevelFile(const RunOptions& options);

}  // namespace App
