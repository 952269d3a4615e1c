#include <CLI/CLI.hpp>

#include "app/runner/Autoplay.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/LevelRunner.h"

int main(int argc, char** argv) {
    CLI::App cli{"Strokewise: a one-stroke puzzle game"};
    App::RunOptions options;
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--frames", options.frames, "Frames to run headless")->check(CLI::NonNegativeNumber);
    cli.add_option("--fps", options.fps, "Frames per second of game time in headless runs")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", options.dataDir, "Folder for stored settings, logs and analytics files");
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random generator");
    cli.add_option("--level-file", options.levelFile, "Play this level file (headless)")->check(CLI::ExistingFile);
    cli.add_option("--replay", options.replayFile, "Touch input to feed: JSON lines {t, type, x, y}")
        ->check(CLI::ExistingFile);
    cli.add_flag("--autoplay", options.autoplay, "Play levels with the solver's strokes as touch input");
    cli.add_option("--levels", options.levels, "Level numbers for --autoplay, as A-B");
    cli.add_option("--events-out", options.eventsOut, "Write every raise of the events hub here as JSON lines");
    CLI11_PARSE(cli, argc, argv);
    options.hasSeed = seed->count() > 0;
    if (options.autoplay) return App::RunAutoplay(options);
    if (!options.levelFile.empty()) return App::RunLevelFile(options);
    return App::RunHeadless(options);
}
