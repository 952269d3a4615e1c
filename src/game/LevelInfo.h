#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "src/game/LevelFile.h"

// Carried by the root of every level instance: the definition it was built from, for tools
// that need the level's data (the autoplay demo, the validator's tracer run).
class LevelInfo : public Engine::Component {
public:
    std::shared_ptr<const LevelDefinition> definition;
    std::string assetPath;
};
