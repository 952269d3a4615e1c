#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace LevelTool {

// A stroke that wins a level: the order in which it walks the segments and where the finger goes.
struct SolvedStroke {
    int startNode = -1;
    std::vector<int> walk;                 // segment indices in walking order
    std::vector<Engine::Vector2> corners;  // the finger's path as a polyline
    // Where the finger is in each frame, from the press: the press is at samples[0]; the lift
    // follows one frame after the last sample. 60 frames per second at `step` units per frame.
    std::vector<Engine::Vector2> samples;
    double step = 0.1;
};

}  // namespace LevelTool
