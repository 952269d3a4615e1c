// One trace step (the tracer's per-frame work while a finger is down) on generated levels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/scenes/LevelScene.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSimulator.h"
#include "engine/log/Debug.h"
#include "src/game/LevelAssetBuilder.h"
#include "kits/splines/SplineComputer.h"
#include "src/game/LineTracer.h"

namespace {

// A grid of nodes joined by `count` segments, a third of them curved, all inside the view.
LevelDefinition Generated(int count) {
    LevelDefinition level;
    const int side = int(std::ceil(std::sqrt(double(count) / 2.0))) + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            level.nodes.push_back({"n" + std::to_string(y * side + x),
                                   {-4.0f + 8.0f * float(x) / float(side - 1), -6.0f + 12.0f * float(y) / float(side - 1)}});
    for (int i = 0; int(level.segments.size()) < count; ++i) {
        const int node = i / 2 % (side * side);
        const int x = node % side, y = node / side;
        LevelSegmentDef s;
        s.from = node;
        if (i % 2 == 0 && x + 1 < side)
            s.to = node + 1;
        else if (y + 1 < side)
            s.to = node + side;
        else
            continue;
        if (i % 3 == 0) {
            const auto a = level.nodes[size_t(s.from)].pos, b = level.nodes[size_t(s.to)].pos;
            s.via.push_back((a + b) * 0.5f + Engine::Vector2(0.15f, 0.15f));
        }
        level.segments.push_back(s);
    }
    return level;
}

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
