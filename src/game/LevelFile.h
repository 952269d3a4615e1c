#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

// The data of one level file ("Levels/Level N.json"), checked and ready for the builder.
// Positions are world units, y up, relative to the level's spawn point.
struct LevelNodeDef {
    std::string id;
    Engine::Vector2 pos;
};

struct LevelSegmentDef {
    int from = 0;  // node indices
    int to = 0;
    std::vector<Engine::Vector2> via;  // points between the two nodes; empty: straight
    float completionPercentage = 80.0f;
};

// The solution shown as a hint: a walk over the segments, starting at a node.
struct LevelHintDef {
    int startNode = 0;
    std::vector<int> segments;  // indices into the segment list, in walking order
};

struct LevelDefinition {
    std::string name;
    std::vector<LevelNodeDef> nodes;
    std::vector<LevelSegmentDef> segments;
    std::optional<LevelHintDef> hint;
    float tubeSize = 0.28f;  // informative: the segments set their own thickness
};

class LevelFile {
public:
    // Reads a level; on any fault returns nothing and sets `error` to a sentence naming the
    // fault (the caller adds the file name).
    static std::optional<LevelDefinition> Parse(std::string_view text, std::string& error);
    // The node ids of the walk a hint describes, or nothing when the walk is broken.
    static std::optional<std::vector<int>> HintNodeWalk(const LevelDefinition& level, const LevelHintDef& hint,
                                                        std::string& error);
    // Writes a definition back as JSON text (for the level tool).
    static std::string Write(const LevelDefinition& level);
};
