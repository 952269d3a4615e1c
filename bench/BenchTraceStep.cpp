// One trace step (the tracer's per-frame work while a finger is down) on generated levels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/scenes/LevelScene.h"
#include "bench/BenchLevels.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSimulator.h"
#include "engine/log/Debug.h"
#include "src/game/LevelAssetBuilder.h"
#include "kits/splines/SplineComputer.h"
#include "src/game/LineTracer.h"

namespace {

using Bench::Generated;

void BM_TraceStep(benchmark::State& state) {
    Engine::Runtime::Reset();
    Engine::Debug::SetEchoToStderr(false);
    auto prefab = LevelAssetBuilder::FromDefinition(Generated(int(state.range(0))), "Levels/Bench");
    Engine::Runtime::Get().RegisterScene(1, "Gameplay", [&] { LevelScene::Build(SceneSettings::Parse("{}"), prefab); });
    Engine::Runtime::Get().LoadSceneNow(1);
    Engine::Runtime::Get().Step(1.0 / 60);
    // Hold a finger on the first segment, a little off its start.
    const auto& first = LineTracer::Instance->pathDrawers.front();
    Engine::Vector3 p = first->spline->EvaluatePosition(0.3);
    Engine::InputSimulator finger;
    finger.Press(p).Step(2);
    LineTracer* tracer = LineTracer::Instance.Get();
    for (auto _ : state) tracer->LateUpdate();
    state.counters["segments"] = double(tracer->pathDrawers.size());
    Engine::Runtime::Reset();
}

}  // namespace

BENCHMARK(BM_TraceStep)->Arg(10)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
