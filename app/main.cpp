/*
 * Turns the command line into RunOptions and device overrides, prepares the engine, and runs the
 * game in one of four ways: autoplay, a single level file, headless, or in a window. The setup in
 * main is ordered: parsing comes first, then the overrides, the services profile, the remote
 * source and the data folder, and a refusal at one of these steps ends the program before a scene
 * starts. Play handles the window and falls back to PlayDemo when there is no display, either
 * because the environment names none or because opening the window failed. The exit code of the
 * chosen run becomes that of the process.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/runner/Autoplay.h"
#include "app/runner/CommandLine.h"
#include "app/runner/EventsRecorder.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/LevelRunner.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/SoundBank.h"
#include "app/window/WindowRunner.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformOverrides.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/remote/RemoteSource.h"
#include "src/ads/MonetizationOverlay.h"

namespace {

// The game in its window; without a display, the headless demo instead.
// True when the environment names no display server: SDL would only fail, noisily.
bool NoDisplayNamed() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as missing. SDL_VIDEODRIVER counts as a display,
        // so a driver picked by hand still gets its window attempt.
        return v && *v;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}

// `options` is a copy, so the folder and the autoplay flag set here do not reach the caller.
int PlayDemo(App::RunOptions options) {
    // The demo must not move a player's own progress, and must show the game every time: it
    // starts from a fresh data folder of its own, unless one was given.
    if (options.dataDir.empty()) {
        // The user id keeps the demo folders of different users apart in the shared temporary
        // directory: user 1000 gets strokewise-demo-1000.
        const std::filesystem::path demo =
            std::filesystem::temp_directory_path() / ("strokewise-demo-" + std::to_string(::getuid()));
        std::error_code ec;
        // With an error code this call reports a failed removal instead of throwing. The result is
        // ignored, and UseDataFolder below decides whether the demo can run.
        std::filesystem::remove_all(demo, ec);
        options.dataDir = demo.string();
        std::string error;
        // After a failed window attempt this is the second call in the process: main has already
        // made one with the player's own folder.
        if (!App::UseDataFolder(options.dataDir, error)) {
            std::fprintf(stderr, "strokewise: %s\n", error.c_str());
            return 1;
        }
    }
    options.autoplay = true;
    return App::RunAutoplay(options);
}

int Play(App::RunOptions options, bool framesGiven, int fpsCap) {
    if (NoDisplayNamed()) {
        std::printf("No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the headless autoplay demo "
                    "instead.\n");
        return PlayDemo(options);
    }
    App::ApplyCommonOptions(options);
    // Declared at function level so that the recorder outlives the whole windowed run.
    EventsRecorder recorder;
    if (!options.eventsOut.empty() && !recorder.Open(options.eventsOut)) return 2;
    App::WindowOptions window;
    window.width = Engine::Screen::width();
    window.height = Engine::Screen::height();
    // options.frames also holds a value when --frames was not given, so the flag decides; -1
    // stands for running until the window is closed.
    window.frames = framesGiven ? options.frames : -1;
    window.screenshot = options.screenshot;
    if (options.overlay) MonetizationOverlay::SetOpen(true);
    window.fpsCap = fpsCap;
    // The callback holds its own copy of `options`, and the scenes are registered and loaded from
    // within it, not before RunWindowed is called.
    const int code = App::RunWindowed(window, [options] {
        App::RegisterGameScenes();
        App::LoadFirstScene(options);
    });
    // Only the missing display leads on to the demo; any other result, errors included, is the
    // exit code.
    if (code != App::kWindowNoDisplay) return code;
    // `options` still carries eventsOut into the autoplay run, so this recorder lets go of the
    // file first.
    recorder.Close();
    std::printf("No display to open a window on: playing the headless autoplay demo instead.\n");
    return PlayDemo(options);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Strokewise: a one-stroke puzzle game"};
    App::RunOptions options;
    cli.footer(
        "Exit codes: 0 done (--level-file with --replay: the level was won); 1 the run could not go on (an\n"
        "unusable data folder, a screenshot not written, a level of --autoplay not won); 2 bad usage (an unknown\n"
        "option, a value out of its range, an input file missing or refused); 3 --level-file with --replay: the\n"
        "level failed; 4 --level-file with --replay: neither won nor failed by the end.\n"
        "The engine log goes to engine.log in the data folder; the console shows its warnings and errors\n"
        "(everything with --verbose).\n"
        "Keys in the window: M opens and closes the monetization overlay; T switches between the game and\n"
        "the ads test scene; N switches the network connection off and on.\n");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "Show every line of the engine log on the console, not only warnings and errors");
    cli.add_flag("--headless", options.headless, "Run without a window");
    // The option's handle is kept because its count, read after parsing, tells a given --frames
    // from the default.
    auto* frames = cli.add_option("--frames", options.frames,
                                  "Frames to run (headless: default 600, with --replay until a second after its last "
                                  "line; window: until closed)")
                       ->check(App::WholeNumber(0, App::kMaxFrames));
    cli.add_option("--fps", options.fps, "Frames per second of game time in headless runs (default 60)")
        ->check(App::NumberBetween(1, 1000));
    // 0 means that no cap was given, since the option accepts only 1 to 1000.
    int fpsCap = 0;
    cli.add_option("--fps-cap", fpsCap,
                   "Window: frames per second to pace at instead of the display's refresh rate (for measurements)")
        ->check(App::WholeNumber(1, 1000));
    cli.add_option("--data-dir", options.dataDir, "Folder for stored settings, logs and analytics files");
    // The upper limit is the largest 32-bit unsigned value, 2^32 - 1.
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random generator")
                     ->check(App::WholeNumber(0, 4294967295LL));
    cli.add_option("--level-file", options.levelFile, "Play this level file (headless)")->check(CLI::ExistingFile);
    cli.add_option("--replay", options.replayFile,
                   "Input to feed, headless: JSON lines {t or rt, type, ...} (down/move/up with x, y; tap with sx, sy; "
                   "back, background, foreground, offline, online); without --level-file from the Loading scene on")
        ->check(CLI::ExistingFile);
    cli.add_flag("--autoplay", options.autoplay, "Play levels with the solver's strokes as touch input");
    cli.add_option("--levels", options.levels, "Level numbers for --autoplay, as A-B");
    cli.add_option("--events-out", options.eventsOut, "Write every raise of the events hub here as JSON lines");
    cli.add_option("--screenshot", options.screenshot, "Save the frame after --frames N as PNG");
    cli.add_option("--scene", options.firstScene, "Scene to start in instead of Loading: AdsTest (the ads test scene)")
        ->check(CLI::IsMember({"Loading", "AdsTest"}));
    cli.add_flag("--overlay", options.overlay,
                 "Open the monetization overlay from the start (headless: it shows in --screenshot)");
    cli.add_option("--services", options.servicesFile,
                   "Profile of the simulated outside services (default assets/config/services.json)");
    std::string remoteSource;
    cli.add_option("--remote", remoteSource,
                   "Server of the remote values: a folder or an http(s) address holding game_values.json, "
                   "ads_settings.json and game_analytics.json (default assets/remote/)");
    // What the phone stand-in reports about itself, for trying the game on other devices.
    Engine::PlatformOverrides device;
    std::string screen;
    bool offline = false;
    cli.add_option("--app-version", device.version, "Application version the game sees");
    cli.add_option("--language", device.language, "System language (\"French\" or a locale such as fr_FR.UTF-8)");
    cli.add_option("--memory-mb", device.memoryMB, "System memory in megabytes")->check(App::WholeNumber(1, 1 << 20));
    cli.add_option("--screen", screen, "Screen size in pixels, WIDTHxHEIGHT (default 540x960)");
    cli.add_flag("--offline", offline, "Report the network as unreachable");
    cli.add_option("--quality", device.qualityLevel, "Quality level index, 0 (Very Low) to 5 (Ultra)")
        ->check(App::WholeNumber(0, 5));
    // A code of 0 or more ends the program here, before the sound thread is started; a negative
    // one means carry on.
    if (const int code = App::ParseCommandLine(cli, argc, argv); code >= 0) return code;
    // The game's sounds are made on a thread of their own while the rest starts up.
    SoundBank::StartSynthesis();
    Engine::Debug::SetConsoleLevel(verbose ? Engine::LogType::Info : Engine::LogType::Warning);
    if (!screen.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // The separator is read as a character and checked by hand: 540x960 and 540X960 pass,
        // 540*960 fails on the separator, and 540x fails because only two items are read.
        if (std::sscanf(screen.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0) {
            std::fprintf(stderr, "--screen wants WIDTHxHEIGHT, got '%s'\n", screen.c_str());
            return App::kExitUsage;
        }
        device.screenWidth = w;
        device.screenHeight = h;
    }
    if (offline) device.offline = true;
    if (!device.Apply()) return App::kExitUsage;
    // Comes after Apply so that a version from --app-version stands; the built-in one is used only
    // when none was given.
    if (!device.version) Engine::Application::SetVersion(STROKEWISE_VERSION);
    // Counting the option instead of looking at its value lets --seed 0 be a real seed.
    options.hasSeed = seed->count() > 0;
    if (std::string error; !App::LoadServicesProfile(options, error)) {
        std::fprintf(stderr, "strokewise: the services profile was refused: %s\n", error.c_str());
        return App::kExitUsage;
    }
    if (std::string error; !RemoteKit::RemoteSource::Set(remoteSource, error)) {
        std::fprintf(stderr, "strokewise: --remote: %s\n", error.c_str());
        return App::kExitUsage;
    }
    options.framesGiven = frames->count() > 0;
    // Progress that cannot be stored is lost progress: no scene starts without a data folder.
    // (The demo without a display prepares a folder of its own.)
    const bool windowed = !options.autoplay && options.levelFile.empty() && !options.headless && options.replayFile.empty();
    // Uses the same display test as Play, so when this is true Play goes straight to PlayDemo,
    // which sets up the temporary folder. With --data-dir the folder is opened here instead, and
    // PlayDemo keeps it.
    const bool demo = windowed && options.dataDir.empty() && NoDisplayNamed();
    if (std::string error; !demo && !App::UseDataFolder(options.dataDir, error)) {
        std::fprintf(stderr, "strokewise: %s\n", error.c_str());
        return 1;
    }

    int code = 0;
    // The order settles combined options: --autoplay wins over --level-file, and --level-file over
    // --headless and --replay. The last branch is reached exactly when `windowed` is true, so a
    // new mode must be added both here and in that condition, or the demo's folder check will no
    // longer match.
    if (options.autoplay)
        code = App::RunAutoplay(options);
    else if (!options.levelFile.empty())
        code = App::RunLevelFile(options);
    else if (options.headless || !options.replayFile.empty())
        code = App::RunHeadless(options);
    else
        code = Play(options, frames->count() > 0, fpsCap);
    // Transfers still running end now: they are bounded by their time limits anyway.
    RemoteKit::RemoteSource::Shutdown();
    // Every value is already on disk; closing folds the store's log back into its file.
    Engine::PlayerPrefs::Close();
    // The run's code is held until both closing calls are done, so results such as 3 for a failed
    // level replay still reach the shell.
    return code;
}
