#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

// Scripted input for a headless run, one JSON object per line:
//   {"t": 0.50, "type": "down", "x": -1.5, "y": 2.0}     finger down / move / up, world units
//   {"t": 3.0, "type": "tap", "sx": 270, "sy": 900}      a tap in screen pixels, origin top left
//   {"t": 12.0, "type": "background"}                    also foreground, offline, online, back
// A line gives either "t" (game time since the start) or "rt" (real time since the start):
// game time stands still in the background and under a time scale of 0, so a line that must
// end such a state is given in real time. Lines of one clock are in time order.
struct ReplayLine {
    enum class Type { Down, Move, Up, Tap, Back, Background, Foreground, Offline, Online };
    enum class Clock { Game, Real };
    Clock clock = Clock::Game;
    double time = 0;
    Type type = Type::Move;
    Engine::Vector2 world;   // down, move, up
    Engine::Vector2 screen;  // tap: pixels from the top left corner
    int lineNumber = 0;      // in the file, for messages
};

class Replay {
public:
    // The latest time a line may give, in seconds: an hour of play. A replay is a scripted
    // session, and a run must end in a time a person waits for.
    static constexpr double kMaxSeconds = 3600.0;

    // Reads a replay; a faulty line makes the whole file refused, with its line number.
    static std::optional<Replay> Load(const std::string& path, std::string& error);
    static std::optional<Replay> Parse(const std::string& text, std::string& error);

    // In file order.
    const std::vector<ReplayLine>& lines() const { return m_lines; }
    // The latest time of any line, of either clock.
    double lastTime() const;

    static const char* TypeName(ReplayLine::Type type);

private:
    std::vector<ReplayLine> m_lines;
};
