#include "app/runner/LevelRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/runner/EventsRecorder.h"
#include "app/runner/Replay.h"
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

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

void QueueLine(const ReplayLine& line) {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return;
    const Engine::Vector3 s = cam->WorldToScreenPoint(Engine::Vector3(line.world.x, line.world.y, 0));
    const Engine::Vector2 screen{s.x, s.y};
    switch (line.type) {
        case ReplayLine::Type::Down: Engine::Input::QueueFingerDown(0, screen); break;
        case ReplayLine::Type::Move: Engine::Input::QueueFingerMove(0, screen); break;
        case ReplayLine::Type::Up: Engine::Input::QueueFingerUp(0, screen); break;
    }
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
    rt.RegisterScene(1, "Gameplay", [&] { LevelScene::Build(settings, prefab); });
    rt.LoadSceneNow(1);

    const double dt = 1.0 / options.fps;
    size_t next = 0;
    int64_t frame = 0;
    const auto& lines = replay ? replay->lines() : std::vector<ReplayLine>{};
    // With a replay: until one second after its last line. Without: --frames frames.
    const int64_t frames =
        replay ? int64_t(std::ceil((replay->lastTime() + 1.0) * options.fps - 1e-9)) + 1 : options.frames;
    for (; frame < frames && !Engine::Application::IsQuitRequested(); ++frame) {
        // The frame about to run is at game time frame * dt (time scale 1 in these runs).
        const double frameTime = double(frame) * dt;
        while (next < lines.size() && lines[next].t <= frameTime + 1e-9) QueueLine(lines[next++]);
        rt.Step(dt);
    }
    if (!options.screenshot.empty() && !SaveHeadlessScreenshot(options.screenshot)) {
        std::fprintf(stderr, "could not save the screenshot %s\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("ran %lld frames of %s, %d events\n", static_cast<long long>(frame), options.levelFile.c_str(),
                recorder.written());
    return 0;
}

}  // namespace App
