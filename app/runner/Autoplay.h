#pragma once
#include "app/runner/HeadlessRunner.h"

namespace App {

// Plays levels A to B of the Gameplay scene headless, with the solver's strokes fed as touch
// input, and the next-level action after each win. Prints one line per level and a summary;
// exit code 0 only when every level was won. Play starts at the stored level number (so a
// second run with the same data folder carries on), but never before A.
int RunAutoplay(const RunOptions& options);

// "3-12" → {3, 12}; false for anything else.
bool ParseLevelRange(const std::string& text, int& first, int& last);

}  // namespace App
