#pragma once
#include <string>
#include <vector>

#include "app/levels/SolvedStroke.h"

namespace LevelTool {

// A solved stroke as touch input for the game: press, one move per frame at 60 frames per
// second, lift one frame after the last move. Times are seconds of game time from the level's
// start, written a hair early (rounded down to 0.1 ms) so that each line lands in its own frame.
class StrokeReplay {
public:
    struct Event {
        double t = 0;
        const char* type = "move";  // "down", "move" or "up"
        Engine::Vector2 position;
    };

    static constexpr double kFrameRate = 60.0;
    static constexpr double kDefaultStart = 0.5;

    static std::vector<Event> Events(const SolvedStroke& stroke, double startTime = kDefaultStart);
    // {"t": 0.5000, "type": "down", "x": -1.500, "y": 2.000}
    static std::string JsonLine(const Event& e);
    static std::string Json(const SolvedStroke& stroke, double startTime = kDefaultStart);
};

}  // namespace LevelTool
