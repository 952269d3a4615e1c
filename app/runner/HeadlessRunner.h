#pragma once
#include <cstdint>
#include <string>

namespace App {

struct RunOptions {
    bool headless = false;
    int64_t frames = 600;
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
};

// Loads the services profile of `options` (or the shipped one) and the run's seed for the
// simulated services. False, with the file, the field and the reason in `error`, when the
// profile is refused: a run must not start against services it cannot model.
bool LoadServicesProfile(const RunOptions& options, std::string& error);

// Applies the options every run shares: data folder, seed, screen size of the phone stand-in.
void ApplyCommonOptions(const RunOptions& options);

// Runs the game (Loading, then Gameplay) frame by frame at a fixed step of game time, with no
// window, for --frames frames.
int RunHeadless(const RunOptions& options);

// Registers the Loading and Gameplay scenes with the settings of the asset folder.
void RegisterGameScenes();

}  // namespace App
