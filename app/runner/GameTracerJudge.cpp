/*
 * Plays a stroke through a level scene at 60 steps per second of game time and counts the outcome
 * events. The runtime is reset before and after, so a world the caller had running does not
 * survive a judgement.
 */
#include "app/runner/GameTracerJudge.h"

#include "app/scenes/LevelScene.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "src/game/Delegates.h"
#include "src/game/LevelAssetBuilder.h"

bool GameTracerJudge::Wins(const LevelDefinition& level, const std::vector<Engine::Vector2>& samples, std::string& why) {
    if (samples.empty()) {
        why = "the stroke has no samples";
        return false;
    }
    Engine::Runtime::Reset();
    int completes = 0, failures = 0;
    // The handlers write to locals, so both must be removed before Wins returns; the early return
    // for an empty stroke comes before they are added.
    const int completeId = Delegates::OnLevelCompleteEvent.Add([&] { ++completes; });
    const int failedId = Delegates::OnLevelFailedEvent.Add([&] { ++failures; });
    auto prefab = LevelAssetBuilder::FromDefinition(level, "Levels/Judged");
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.RegisterScene(1, "Gameplay", [&] { LevelScene::Build(SceneSettings::Parse("{}"), prefab); });
    rt.LoadSceneNow(1);
    const double dt = 1.0 / 60.0;
    rt.Step(dt);
    auto screen = [](Engine::Vector2 w) {
        const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(Engine::Vector3(w.x, w.y, 0));
        return Engine::Vector2{s.x, s.y};
    };
    Engine::Input::QueueFingerDown(0, screen(samples.front()));
    rt.Step(dt);
    for (size_t i = 1; i < samples.size() && failures == 0; ++i) {
        Engine::Input::QueueFingerMove(0, screen(samples[i]));
        rt.Step(dt);
    }
    Engine::Input::QueueFingerUp(0, screen(samples.back()));
    // 30 frames are 0.5 s, enough for a win, which is announced 0.2 s after the last segment
    // completes.
    for (int i = 0; i < 30; ++i) rt.Step(dt);
    Delegates::OnLevelCompleteEvent.Remove(completeId);
    Delegates::OnLevelFailedEvent.Remove(failedId);
    Engine::Runtime::Reset();
    // Failure is tested first, so an attempt that raised both events loses.
    if (failures > 0) {
        why = "the game's tracer failed the attempt";
        return false;
    }
    if (completes == 0) {
        why = "the game's tracer did not complete the level";
        return false;
    }
    return true;
}
