#pragma once
#include <cstdint>
#include <string>

class Replay;

namespace App {

// The most frames one run may be asked for: more than four hours at 60 frames per second.
constexpr int64_t kMaxFrames = 1'000'000;

struct RunOptions {
    bool headless = false;
    int64_t frames = 600;
    bool framesGiven = false;  // --frames was on the command line
    double fps = 60.0;
    std::string dataDir;
    uint32_t seed = 0;
    bool hasSeed = false;
    std::string levelFile;
    std::string replayFile;
    std::string eventsOut;
    std::string screenshot;
    bool autoplay = false;
    std::string levels = "1-10";
    // The simulated services' profile; empty: the shipped one (assets/config/services.json).
    std::string servicesFile;
    // The scene to start in (by name); empty: the Loading scene.
    std::string firstScene;
    // The monetization overlay is open from the start.
    bool overlay = false;
};

// Loads the services profile of `options` (or the shipped one) and the run's seed for the
// simulated services. False, with the file, the field and the reason in `error`, when the
// profile is refused: a run must not start against services it cannot model.
bool LoadServicesProfile(const RunOptions& options, std::string& error);

// Makes `dir` the data folder (empty: keep the current one, by default the XDG data folder),
// checks that it can be written and sends the engine log to engine.log in it. False, with a
// message for the console, when the folder cannot be used.
bool UseDataFolder(const std::string& dir, std::string& error);

// Applies the options every run shares: data folder, seed, screen size of the phone stand-in.
void ApplyCommonOptions(const RunOptions& options);

// Runs the game (Loading, then Gameplay) frame by frame at a fixed step of game time, with no
// window, for --frames frames, or fed by --replay from the Loading scene's first frame on.
int RunHeadless(const RunOptions& options);

// Steps the world at 1 / fps seconds a frame and returns the number of frames run. With a
// replay and no --frames: until one second of real time after its last line has applied (or
// until it has stalled, see ReplayPlayer); otherwise --frames frames. Stops early when the game
// quits. Lines that never came due are reported.
int64_t StepFrames(const RunOptions& options, const Replay* replay);

// Registers the Loading, Gameplay and AdsTest scenes with the settings of the asset folder.
void RegisterGameScenes();
// Loads `options.firstScene`, or the Loading scene when it names none.
bool LoadFirstScene(const RunOptions& options);

}  // namespace App
