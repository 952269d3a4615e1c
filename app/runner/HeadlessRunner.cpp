/*
 * Sets up and steps a run without a window. RunHeadless applies the options, loads the replay,
 * opens the recorder, registers the scenes and loads the first one, then hands the loop to
 * StepFrames and reports what it returns. It does not call UseDataFolder or LoadServicesProfile,
 * so a program that needs them runs them first. The runtime, random state and data path are
 * global, so these settings hold for the whole process.
 */
#include "app/runner/HeadlessRunner.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/runner/EventsRecorder.h"
#include "app/runner/Replay.h"
#include "app/runner/ReplayPlayer.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/AdsTestScene.h"
#include "app/scenes/LoadingScene.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/random/Random.h"
#include "engine/assets/Resources.h"
#include "kits/services/ServicesProfile.h"
#include "kits/review/ReviewKit.h"
#include "src/ads/MonetizationOverlay.h"
#include "src/game/GameManager.h"

#include "app/window/WindowRunner.h"

namespace App {

bool UseDataFolder(const std::string& dir, std::string& error) {
    if (!dir.empty()) Engine::Application::SetPersistentDataPath(dir);
    if (!Engine::Application::PreparePersistentDataPath(error)) {
        error += "; give a folder the game can write with --data-dir";
        return false;
    }
    const std::string log = (std::filesystem::path(Engine::Application::persistentDataPath()) / "engine.log").string();
    if (!Engine::Debug::SetLogFile(log)) {
        error = "cannot write the engine log " + log;
        return false;
    }
    return true;
}

void ApplyCommonOptions(const RunOptions& options) {
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.hasSeed) Engine::Random::InitState(options.seed);
}

bool LoadServicesProfile(const RunOptions& options, std::string& error) {
    // The simulated services get seed 0 when no seed was given, while ApplyCommonOptions then
    // leaves the engine's own random state alone.
    Services::ServicesProfile::SetSeed(options.hasSeed ? options.seed : 0);
    const std::string path = options.servicesFile.empty()
                                 ? (std::filesystem::path(Engine::Resources::root()) / "config" / "services.json").string()
                                 : options.servicesFile;
    return Services::ServicesProfile::LoadFile(path, error);
}

void RegisterGameScenes() {
    const SceneSettings settings = SceneSettings::Load();
    if (!settings.reviewForceError.empty()) Review::ReviewKit::ForceErrorFromText(settings.reviewForceError);
    LoadingScene::Register(settings);
    GameplayScene::Register(settings);
    AdsTestScene::Register(settings);
}

bool LoadFirstScene(const RunOptions& options) {
    Engine::Runtime& rt = Engine::Runtime::Get();
    if (options.firstScene.empty()) return rt.LoadSceneNow(LoadingScene::kBuildIndex);
    return rt.LoadSceneNow(options.firstScene);
}

int64_t StepFrames(const RunOptions& options, const Replay* replay) {
    Engine::Runtime& rt = Engine::Runtime::Get();
    const double dt = 1.0 / options.fps;
    // The loop never hands lines to the player; it only asks whether the player is done. The
    // player has to exist before the first step and outlive the last one.
    std::optional<ReplayPlayer> player;
    if (replay) player.emplace(*replay);
    // With both a replay and --frames, the frame count alone ends the run, even in the middle of
    // the replay. Without --frames, kMaxFrames still bounds the loop.
    const bool untilReplayEnds = replay && !options.framesGiven;
    const int64_t limit = untilReplayEnds ? kMaxFrames : options.frames;
    int64_t frame = 0;
    while (frame < limit && !Engine::Application::IsQuitRequested()) {
        rt.Step(dt);
        ++frame;
        if (!untilReplayEnds) continue;
        // Real time is used because game time can stand still, for example under a consent form,
        // and the end would then never come.
        const double now = rt.realtimeSinceStartup();
        if (player->done()) {
            // The slack absorbs rounding: 60 steps of 1/60 s can add up to slightly less than 1.0,
            // which would cost one more frame.
            if (now >= player->doneAtRealTime() + 1.0 - 1e-9) break;
        } else if (now > replay->lastTime() + ReplayPlayer::kStallSeconds) {
            // Lines are still waiting kStallSeconds after the replay's last time, so the run is
            // given up here instead of going on to kMaxFrames.
            break;
        }
    }
    if (player && !player->done()) {
        const ReplayLine* first = player->firstPending();
        // snprintf cuts a longer message at 199 characters.
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "Replay: %zu lines never came due (from line %d, %s %.3f s); the run ended at %.3f s of game "
                      "time, %.3f s of real time",
                      player->pending(), first->lineNumber, first->clock == ReplayLine::Clock::Game ? "t" : "rt",
                      first->time, rt.time(), rt.realtimeSinceStartup());
        Engine::Debug::LogWarning(buf);
    }
    return frame;
}

int RunHeadless(const RunOptions& options) {
    ApplyCommonOptions(options);
    std::optional<Replay> replay;
    if (!options.replayFile.empty()) {
        std::string error;
        // A refused replay ends the run with 2 before a scene is loaded or the events file is
        // created.
        replay = Replay::Load(options.replayFile, error);
        if (!replay) {
            std::fprintf(stderr, "replay %s refused: %s\n", options.replayFile.c_str(), error.c_str());
            return 2;
        }
    }
    EventsRecorder recorder;
    if (!options.eventsOut.empty() && !recorder.Open(options.eventsOut)) return 2;
    RegisterGameScenes();
    Engine::Runtime& rt = Engine::Runtime::Get();
    if (options.overlay) MonetizationOverlay::SetOpen(true);
    LoadFirstScene(options);
    const int64_t frame = StepFrames(options, replay ? &*replay : nullptr);
    if (!options.screenshot.empty() && !SaveHeadlessScreenshot(options.screenshot)) {
        std::fprintf(stderr, "could not save the screenshot %s\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("headless: %lld frames, %.2f s of game time, scene %s, level %d\n", static_cast<long long>(frame),
                rt.time(), rt.activeScene().name.c_str(), GameManager::currentLevelIndex);
    return 0;
}

}  // namespace App
