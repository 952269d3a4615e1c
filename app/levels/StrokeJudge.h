#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "src/game/LevelFile.h"

namespace LevelTool {

// Plays a stroke on a level and says whether it wins: the finger is pressed at samples[0], is at
// samples[i] in the i-th frame (60 per second), and is lifted one frame after the last sample.
// The validator accepts a level only when its judge agrees that the solver's stroke wins. The
// rules model judges now; the game's own tracer, run headless, can take its place.
class StrokeJudge {
public:
    virtual ~StrokeJudge() = default;
    // True when the stroke wins; otherwise `why` says what happened.
    virtual bool Wins(const LevelDefinition& level, const std::vector<Engine::Vector2>& samples, std::string& why) = 0;
    virtual std::string Name() const = 0;
};

}  // namespace LevelTool
