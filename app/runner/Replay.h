#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

// A recorded stroke: JSON lines {"t": 0.50, "type": "down", "x": -1.5, "y": 2.0}, with t in
// seconds of game time from the level's start and x, y in world units.
struct ReplayLine {
    enum class Type { Down, Move, Up };
    double t = 0;
    Type type = Type::Move;
    Engine::Vector2 world;
};

class Replay {
public:
    // Reads a replay; a faulty line makes the whole file refused, with its line number.
    static std::optional<Replay> Load(const std::string& path, std::string& error);
    static std::optional<Replay> Parse(const std::string& text, std::string& error);

    const std::vector<ReplayLine>& lines() const { return m_lines; }
    double lastTime() const { return m_lines.empty() ? 0.0 : m_lines.back().t; }

private:
    std::vector<ReplayLine> m_lines;
};
