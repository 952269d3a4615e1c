// Whole frames of a stroke in progress: pointer input, the updates, the tracer's step with a
// finger that moves every frame, tweens, the after-update calls and deferred destruction.
//
//   BM_Frame/<segments>        the frame without drawing, on generated levels of 10 to 1000
//                              segments;
//   BM_FrameDrawn/<segments>   the same with the headless renderer drawing every frame at
//                              540 x 960 (SDL's software renderer, as the window uses);
//   BM_FrameDrawnShipped/<n>   the drawn frame on shipped level n (64 is the heaviest).
//
// The finger sweeps to and fro along the first segment between 10 % and 55 % of it, so the
// stroke goes on for ever: every frame projects onto every untraced segment, re-clips the traced
// tube, and draws the whole picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/scenes/LevelScene.h"
#include "bench/BenchLevels.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSimulator.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/FrameRenderer.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "kits/splines/SplineComputer.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"

namespace {

class StrokeInProgress {
public:
    // Loads the level and starts the stroke; `renderer` (optional) draws from the first frame.
    bool Start(const LevelDefinition& level, Engine::Sdl::HeadlessRenderer* renderer) {
        Engine::Runtime::Reset();
        Engine::Debug::SetEchoToStderr(false);
        Engine::Screen::SetResolution(540, 960);
        auto prefab = LevelAssetBuilder::FromDefinition(level, "Levels/Bench");
        if (!prefab) return false;
        Engine::Runtime::Get().RegisterScene(1, "Gameplay",
                                             [prefab] { LevelScene::Build(SceneSettings::Parse("{}"), prefab); });
        Engine::Runtime::Get().LoadSceneNow(1);
        if (renderer) renderer->Attach();
        Engine::Runtime::Get().Step(kDelta);
        tracer = LineTracer::Instance.Get();
        if (!tracer || tracer->pathDrawers.empty()) return false;
        finger.Press(At(0));
        Engine::Runtime::Get().Step(kDelta);
        for (int i = 0; i < 120; ++i) Frame();  // warm: every buffer at its size
        return tracer->isDrawing;
    }
    void Frame() {
        finger.MoveTo(At(++m_frame));
        Engine::Runtime::Get().Step(kDelta);
    }
    ~StrokeInProgress() { Engine::Runtime::Reset(); }

    LineTracer* tracer = nullptr;

private:
    static constexpr double kDelta = 1.0 / 60.0;
    Engine::Vector3 At(int frame) {
        const double phase = 0.5 - 0.5 * std::cos(double(frame) * 0.05);
        return tracer->pathDrawers.front()->spline->EvaluatePosition(0.1 + 0.45 * phase);
    }
    Engine::InputSimulator finger;
    int m_frame = 0;
};

void Run(benchmark::State& state, const LevelDefinition& level, bool drawn) {
    StrokeInProgress stroke;
    std::unique_ptr<Engine::Sdl::HeadlessRenderer> renderer;
    if (drawn) {
        renderer = std::make_unique<Engine::Sdl::HeadlessRenderer>();
        if (!renderer->ready()) {
            state.SkipWithError("no software renderer");
            return;
        }
    }
    if (!stroke.Start(level, renderer.get())) {
        state.SkipWithError("the stroke did not start");
        return;
    }
    for (auto _ : state) stroke.Frame();
    if (!stroke.tracer->isDrawing) state.SkipWithError("the stroke ended");
    state.counters["segments"] = double(stroke.tracer->pathDrawers.size());
    if (renderer) state.counters["triangles"] = double(renderer->frame()->stats().triangles);
}

void BM_Frame(benchmark::State& state) { Run(state, Bench::Generated(int(state.range(0))), false); }
void BM_FrameDrawn(benchmark::State& state) { Run(state, Bench::Generated(int(state.range(0))), true); }

void BM_FrameDrawnShipped(benchmark::State& state) {
    std::string error;
    auto level = Bench::Shipped(int(state.range(0)), error);
    if (!level) {
        state.SkipWithError(error.c_str());
        return;
    }
    Run(state, *level, true);
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(10)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDrawn)->Arg(10)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDrawnShipped)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);
