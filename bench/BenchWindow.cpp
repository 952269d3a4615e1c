// The window's frame while a player draws: a real window (run under
// xvfb-run -a -s "-screen 0 1080x1920x24"), the shipped level's winning stroke fed as the
// finger, one sample per frame, each frame stepped, drawn and presented as the window loop does
// (without its sleep, so the figure is the frame's own cost). When the stroke has won, the level
// is loaded again outside the timing and the stroke starts over.
//
//   BM_WindowStroke/<level>   counters: the frame work's median and p99 in milliseconds, the
//                             frames over 16.7 ms, and the frame rate the work alone allows.
// Without a display it reports an error and measures nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/levels/LevelGeometry.h"
#include "app/levels/StrokeSolver.h"
#include "app/scenes/LevelScene.h"
#include "bench/BenchLevels.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/sdl/FrameTimes.h"
#include "engine/sdl/SdlWindow.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/game/LineTracer.h"

namespace {

Engine::Vector2 ToScreen(Engine::Vector2 world) {
    const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(Engine::Vector3(world.x, world.y, 0));
    return {s.x, s.y};
}

void BM_WindowStroke(benchmark::State& state) {
    Engine::Debug::SetEchoToStderr(false);
    std::string error;
    auto level = Bench::Shipped(int(state.range(0)), error);
    if (!level) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelTool::LevelGeometry geometry(*level);
    LevelTool::StrokeSolver solver(geometry);
    const LevelTool::SolveResult solved = solver.Solve();
    if (!solved.stroke) {
        state.SkipWithError("no winning stroke");
        return;
    }
    const auto& samples = solved.stroke->samples;

    Engine::Runtime::Reset();
    Engine::Sdl::SdlWindow window;
    if (window.Open(Engine::Sdl::WindowConfig{}) != Engine::Sdl::SdlWindow::OpenResult::Ok) {
        state.SkipWithError("no display");
        return;
    }
    auto prefab = LevelAssetBuilder::FromDefinition(*level, "Levels/Bench");
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.RegisterScene(1, "Gameplay", [prefab] { LevelScene::Build(SceneSettings::Parse("{}"), prefab); });
    auto restart = [&] {
        rt.LoadSceneNow(1);
        for (int i = 0; i < 3; ++i) {
            rt.Step(1.0 / 60);
            window.Draw();
            window.Present();
        }
    };
    restart();

    using Clock = std::chrono::steady_clock;
    Engine::Sdl::FrameTimes times;
    size_t next = 0;  // the sample of the coming frame; samples.size(): the lift
    int wins = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        SDL_PumpEvents();
        if (next == 0)
            Engine::Input::QueueFingerDown(0, ToScreen(samples[0]));
        else if (next < samples.size())
            Engine::Input::QueueFingerMove(0, ToScreen(samples[next]));
        else
            Engine::Input::QueueFingerUp(0, ToScreen(samples.back()));
        rt.Step(1.0 / 60);
        window.Draw();
        window.Present();
        times.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (++next > samples.size()) {
            state.PauseTiming();
            const LineTracer* tracer = LineTracer::Instance.Get();
            wins += tracer && tracer->isGameComplete;
            restart();
            next = 0;
            state.ResumeTiming();
        }
    }
    state.counters["median_ms"] = times.median();
    state.counters["p99_ms"] = times.Percentile(0.99);
    state.counters["over_16.7ms"] = double(times.Over(1000.0 / 60.0));
    state.counters["strokes_won"] = wins;
    state.SetLabel(window.rendererName());
    Engine::Runtime::Reset();
    window.Close();
}

}  // namespace

BENCHMARK(BM_WindowStroke)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
