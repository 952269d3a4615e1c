// What the monetization overlay costs a drawn frame of play:
//
//   BM_FrameDrawnOverlay/0   the drawn stroke frame of BM_FrameDrawn/40 with no overlay object;
//   BM_FrameDrawnOverlay/1   the same with the overlay's object in the scene, closed (it only
//                            looks at its two keys: this must match /0);
//   BM_FrameDrawnOverlay/2   with the overlay open (an immediate-mode frame, the live state,
//                            the journals read four times a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/scenes/LevelScene.h"
#include "bench/BenchLevels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSimulator.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "kits/splines/SplineComputer.h"
#include "src/ads/MonetizationOverlay.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"

namespace {

void BM_FrameDrawnOverlay(benchmark::State& state) {
    const int mode = int(state.range(0));
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "strokewise-bench-overlay";
    std::filesystem::create_directories(data);
    Engine::Application::SetPersistentDataPath(data.string());
    Engine::Runtime::Reset();
    Engine::Debug::SetEchoToStderr(false);
    Engine::Screen::SetResolution(540, 960);
    auto prefab = LevelAssetBuilder::FromDefinition(Bench::Generated(40), "Levels/Bench");
    Engine::Runtime::Get().RegisterScene(1, "Gameplay", [prefab, mode] {
        LevelScene::Build(SceneSettings::Parse("{}"), prefab);
        if (mode > 0) Engine::GameObject::Create("MonetizationOverlay")->AddComponent<MonetizationOverlay>();
    });
    Engine::Sdl::HeadlessRenderer renderer;
    if (!renderer.ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    Engine::Runtime::Get().LoadSceneNow(1);
    renderer.Attach();
    MonetizationOverlay::SetOpen(mode == 2);
    constexpr double kDelta = 1.0 / 60.0;
    Engine::Runtime::Get().Step(kDelta);
    LineTracer* tracer = LineTracer::Instance.Get();
    if (!tracer || tracer->pathDrawers.empty()) {
        state.SkipWithError("no level");
        return;
    }
    Engine::InputSimulator finger;
    int frame = 0;
    auto at = [&](int f) {
        const double phase = 0.5 - 0.5 * std::cos(double(f) * 0.05);
        return tracer->pathDrawers.front()->spline->EvaluatePosition(0.1 + 0.45 * phase);
    };
    finger.Press(at(0));
    Engine::Runtime::Get().Step(kDelta);
    for (int i = 0; i < 120; ++i) {
        finger.MoveTo(at(++frame));
        Engine::Runtime::Get().Step(kDelta);
    }
    for (auto _ : state) {
        finger.MoveTo(at(++frame));
        Engine::Runtime::Get().Step(kDelta);
    }
    MonetizationOverlay::SetOpen(false);
    Engine::Runtime::Reset();
    Engine::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_FrameDrawnOverlay)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
