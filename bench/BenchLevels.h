#pragma once
// Levels the benchmarks play: generated grids of a given size, and the shipped level files.
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "src/game/LevelFile.h"

namespace Bench {

// A grid of nodes joined by `count` segments, a third of them curved, all inside the view.
inline LevelDefinition Generated(int count) {
    LevelDefinition level;
    const int side = int(std::ceil(std::sqrt(double(count) / 2.0))) + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            level.nodes.push_back({"n" + std::to_string(y * side + x),
                                   {-4.0f + 8.0f * float(x) / float(side - 1), -6.0f + 12.0f * float(y) / float(side - 1)}});
    for (int i = 0; int(level.segments.size()) < count; ++i) {
        const int node = i / 2 % (side * side);
        const int x = node % side, y = node / side;
        LevelSegmentDef s;
        s.from = node;
        if (i % 2 == 0 && x + 1 < side)
            s.to = node + 1;
        else if (y + 1 < side)
            s.to = node + side;
        else
            continue;
        if (i % 3 == 0) {
            const auto a = level.nodes[size_t(s.from)].pos, b = level.nodes[size_t(s.to)].pos;
            s.via.push_back((a + b) * 0.5f + Engine::Vector2(0.15f, 0.15f));
        }
        level.segments.push_back(s);
    }
    return level;
}

// The shipped "Levels/Level N" file, or nothing when it cannot be read.
inline std::optional<LevelDefinition> Shipped(int n, std::string& error) {
    std::ifstream in(std::string(SW_ASSETS_DIR) + "/Levels/Level " + std::to_string(n) + ".json");
    if (!in) {
        error = "no level file " + std::to_string(n);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LevelFile::Parse(text.str(), error);
}

}  // namespace Bench
