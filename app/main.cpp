#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "app/runner/Autoplay.h"
#include "app/runner/EventsRecorder.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/LevelRunner.h"
#include "app/scenes/LoadingScene.h"
#include "app/window/WindowRunner.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformOverrides.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

// The game in its window; without a display, the headless demo instead.
int Play(App::RunOptions options, bool framesGiven) {
    App::ApplyCommonOptions(options);
    EventsRecorder recorder;
    if (!options.eventsOut.empty() && !recorder.Open(options.eventsOut)) return 2;
    App::WindowOptions window;
    window.width = Engine::Screen::width();
    window.height = Engine::Screen::height();
    window.frames = framesGiven ? options.frames : -1;
    window.screenshot = options.screenshot;
    const int code = App::RunWindowed(window, [] {
        App::RegisterGameScenes();
        Engine::Runtime::Get().LoadSceneNow(LoadingScene::kBuildIndex);
    });
    if (code != App::kWindowNoDisplay) return code;
    recorder.Close();
    std::printf("No display to open a window on: playing the headless autoplay demo instead.\n");
    // The demo must not move a player's own progress: it keeps its own data folder.
    if (options.dataDir.empty())
        options.dataDir = (std::filesystem::temp_directory_path() / "strokewise-demo").string();
    options.autoplay = true;
    return App::RunAutoplay(options);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Strokewise: a one-stroke puzzle game"};
    App::RunOptions options;
    cli.add_flag("--headless", options.headless, "Run without a window");
    auto* frames = cli.add_option("--frames", options.frames, "Frames to run (headless: default 600; window: until closed)")
                       ->check(CLI::NonNegativeNumber);
    cli.add_option("--fps", options.fps, "Frames per second of game time in headless runs")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", options.dataDir, "Folder for stored settings, logs and analytics files");
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random generator");
    cli.add_option("--level-file", options.levelFile, "Play this level file (headless)")->check(CLI::ExistingFile);
    cli.add_option("--replay", options.replayFile, "Touch input to feed: JSON lines {t, type, x, y}")
        ->check(CLI::ExistingFile);
    cli.add_flag("--autoplay", options.autoplay, "Play levels with the solver's strokes as touch input");
    cli.add_option("--levels", options.levels, "Level numbers for --autoplay, as A-B");
    cli.add_option("--events-out", options.eventsOut, "Write every raise of the events hub here as JSON lines");
    cli.add_option("--screenshot", options.screenshot, "Save the frame after --frames N as PNG");
    cli.add_option("--services", options.servicesFile,
                   "Profile of the simulated outside services (default assets/config/services.json)");
    // What the phone stand-in reports about itself, for trying the game on other devices.
    Engine::PlatformOverrides device;
    std::string screen;
    bool offline = false;
    cli.add_option("--app-version", device.version, "Application version the game sees");
    cli.add_option("--language", device.language, "System language (\"French\" or a locale such as fr_FR.UTF-8)");
    cli.add_option("--memory-mb", device.memoryMB, "System memory in megabytes")->check(CLI::PositiveNumber);
    cli.add_option("--screen", screen, "Screen size in pixels, WIDTHxHEIGHT (default 540x960)");
    cli.add_flag("--offline", offline, "Report the network as unreachable");
    cli.add_option("--quality", device.qualityLevel, "Quality level index");
    CLI11_PARSE(cli, argc, argv);
    if (!screen.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(screen.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0) {
            std::fprintf(stderr, "--screen wants WIDTHxHEIGHT, got '%s'\n", screen.c_str());
            return 2;
        }
        device.screenWidth = w;
        device.screenHeight = h;
    }
    if (offline) device.offline = true;
    if (!device.Apply()) return 2;
    if (!device.version) Engine::Application::SetVersion(STROKEWISE_VERSION);
    options.hasSeed = seed->count() > 0;
    if (std::string error; !App::LoadServicesProfile(options, error)) {
        std::fprintf(stderr, "strokewise: the services profile was refused: %s\n", error.c_str());
        return 2;
    }

    int code = 0;
    if (options.autoplay)
        code = App::RunAutoplay(options);
    else if (!options.levelFile.empty())
        code = App::RunLevelFile(options);
    else if (options.headless)
        code = App::RunHeadless(options);
    else
        code = Play(options, frames->count() > 0);
    // Every value is already on disk; closing folds the store's log back into its file.
    Engine::PlayerPrefs::Close();
    return code;
}
