#pragma once
#include <vector>

#include "src/game/LevelFile.h"

namespace LevelTool {

// The shipped level set, written as code so that it can be rebuilt and changed in one place:
// `strokewise-levels generate` writes it to assets/Levels with the solver's hint for each level.
// Level N of the set is element N - 1. Every level fits the safe area (see SafeArea).
class LevelSetGenerator {
public:
    static std::vector<LevelDefinition> Build();
};

}  // namespace LevelTool
