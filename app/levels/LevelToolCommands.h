#pragma once
#include <ostream>
#include <string>

namespace LevelTool {

// The commands of `strokewise-levels`, with their output streams passed in so tests can run them.
// Each returns the process exit code.
class LevelToolCommands {
public:
    // Checks every level of `dir`; prints one line per fault ("Level 12: ...") and a summary.
    // The strokes found are confirmed by the game's own tracer, or with `modelOnly` by the
    // rules model alone.
    static int Validate(const std::string& dir, bool modelOnly, std::ostream& out, std::ostream& err);
    // Prints a winning stroke for level `number`: world points, or replay JSON lines.
    static int Solve(int number, const std::string& dir, bool replay, std::ostream& out, std::ostream& err);
    // Prints figures and the difficulty per level.
    static int Stats(const std::string& dir, std::ostream& out, std::ostream& err);
    // Writes the built-in level set (with hints from the solver) into `dir`; only level `only`
    // when it is not 0.
    static int Generate(const std::string& dir, int only, std::ostream& out, std::ostream& err);

    // Parses the command line and runs a command.
    static int Main(int argc, char** argv);
};

}  // namespace LevelTool
