/*
 * Runs one level file in a scene of its own, without the Loading scene, and turns the result into
 * an exit code. The inputs are read and checked first, each fault returning 2; then the scene is
 * built from the prefab and StepFrames drives it, with a replay if one was given. Two flags, set
 * by the level events during those steps, decide the outcome.
 */
#include "app/runner/LevelRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/runner/EventsRecorder.h"
#include "app/runner/Replay.h"
#include "src/game/Delegates.h"
#include "app/scenes/LevelScene.h"
#include "engine/assets/Prefab.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "src/game/LevelAssetBuilder.h"

#include "app/window/WindowRunner.h"

namespace App {

namespace {

// Binary mode keeps the bytes as they are, line endings included. On failure `text` is left
// untouched.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace

int RunLevelFile(const RunOptions& options) {
    ApplyCommonOptions(options);
    std::string text;
    if (!ReadFile(options.levelFile, text)) {
        std::fprintf(stderr, "cannot read level file %s\n", options.levelFile.c_str());
        return 2;
    }
    auto prefab = LevelAssetBuilder::FromText(options.levelFile, text);
    if (!prefab) return 2;  // the builder has logged the fault

    std::optional<Replay> replay;
    if (!options.replayFile.empty()) {
        std::string error;
        replay = Replay::Load(options.replayFile, error);
        if (!replay) {
            std::fprintf(stderr, "replay %s refused: %s\n", options.replayFile.c_str(), error.c_str());
            return 2;
        }
    }

    EventsRecorder recorder;
    if (!options.eventsOut.empty() && !recorder.Open(options.eventsOut)) return 2;

    const SceneSettings settings = SceneSettings::Load();
    Engine::Runtime& rt = Engine::Runtime::Get();
    // The callback holds settings and prefab by reference, so both must stay alive for as long as
    // the scene can be loaded.
    rt.RegisterScene(1, "Gameplay", [&] { LevelScene::Build(settings, prefab); });
    rt.LoadSceneNow(1);

    // The outcome, for the exit code: a win at any point wins the level (a failed attempt
    // before it is part of playing), a failure without a win fails it.
    bool won = false, failed = false;
    // Both handlers write to locals and must be removed before this function returns. They are
    // added after the load, so an event raised while the scene loads would reach the recorder but
    // not the outcome.
    const int completeId = Delegates::OnLevelCompleteEvent.Add([&] { won = true; });
    const int failedId = Delegates::OnLevelFailedEvent.Add([&] { failed = true; });
    const int64_t frame = StepFrames(options, replay ? &*replay : nullptr);
    Delegates::OnLevelCompleteEvent.Remove(completeId);
    Delegates::OnLevelFailedEvent.Remove(failedId);
    // A failed screenshot returns 1 ahead of the outcome, so even a won level then does not exit
    // with kLevelExitWon.
    if (!options.screenshot.empty() && !SaveHeadlessScreenshot(options.screenshot)) {
        std::fprintf(stderr, "could not save the screenshot %s\n", options.screenshot.c_str());
        return 1;
    }
    const char* outcome = won ? "won" : failed ? "failed" : "no outcome";
    std::printf("ran %lld frames of %s, %d events, %s\n", static_cast<long long>(frame), options.levelFile.c_str(),
                recorder.written(), replay ? outcome : "no replay");
    // Without a replay there is no attempt to grade, so the run counts as a success whatever the
    // flags say.
    if (!replay) return kLevelExitWon;
    return won ? kLevelExitWon : failed ? kLevelExitFailed : kLevelExitNoOutcome;
}

}  // namespace App
