#pragma once
#include "app/levels/StrokeJudge.h"

// Judges a stroke with the game itself: the level is built as the game builds it, in front
// of the Gameplay camera, and the stroke is fed as touch input to the real tracer in a fresh
// headless world. A stroke wins when the level's complete event is raised and no failure.
class GameTracerJudge final : public LevelTool::StrokeJudge {
public:
    bool Wins(const LevelDefinition& level, const std::vector<Engine::Vector2>& samples, std::string& why) override;
    std::string Name() const override { return "game tracer"; }
};
