#pragma once
#include <cstdint>
#include <vector>

#include "app/levels/LevelGeometry.h"

namespace LevelTool {

// Graph facts of a level's drawing, seen as a multigraph of nodes and segments (a loop adds two
// to its node's degree).
class EulerTrail {
public:
    static int Degree(const LevelGeometry& g, int node);
    static std::vector<int> OddNodes(const LevelGeometry& g);
    // Segment indices grouped by connected part of the drawing, the part of segment 0 first.
    static std::vector<std::vector<int>> Parts(const LevelGeometry& g);
    // True when the segments not yet `used` can all be walked in one trail that starts at `at`.
    static bool CanFinishFrom(const LevelGeometry& g, const std::vector<uint8_t>& used, int at);
    // One trail over every segment (Hierholzer's algorithm) from `start`; empty when none exists.
    static std::vector<int> Hierholzer(const LevelGeometry& g, int start);
    // The node where a trail over every segment should start: an odd node when there are two,
    // else the start of segment 0; -1 when no trail exists.
    static int PreferredStart(const LevelGeometry& g);
};

}  // namespace LevelTool
