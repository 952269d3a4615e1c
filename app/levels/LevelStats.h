#pragma once
#include <string>
#include <vector>

#include "app/levels/LevelGeometry.h"

namespace LevelTool {

// Figures of a level for designers, and a difficulty figure:
//   difficulty = segments + 0.5 * curved + 0.5 * crossings + 2 * parallels + 2 * traps
// where crossings are points where two segments cross away from a node they share, parallels
// count the extra segments between a pair of nodes already joined, and traps count the moments
// along the solution where the finger stands at a node with another untraced segment that
// would end the stroke early (take it, and some segment can no longer be reached).
struct LevelStats {
    int segments = 0;
    int nodes = 0;
    int oddNodes = 0;
    int curved = 0;
    int crossings = 0;
    int parallels = 0;
    int traps = 0;
    double difficulty = 0.0;

    // `walk` from `startNode` is the solution the traps are counted along (empty: no traps).
    static LevelStats Compute(const LevelGeometry& geometry, int startNode, const std::vector<int>& walk);
    static int CountCrossings(const LevelGeometry& geometry);
    static int CountTraps(const LevelGeometry& geometry, int startNode, const std::vector<int>& walk);
};

}  // namespace LevelTool
