#pragma once
#include "app/levels/StrokeJudge.h"

namespace LevelTool {

// Judges a stroke with the tool's model of the tracer's rules.
class RulesModelJudge final : public StrokeJudge {
public:
    bool Wins(const LevelDefinition& level, const std::vector<Engine::Vector2>& samples, std::string& why) override;
    std::string Name() const override { return "the rules model"; }
};

}  // namespace LevelTool
