// Advancing running tweens by one frame: the per-frame cost of the tween step with 1,000
// and 10,000 tweens in flight (endless yoyo loops, so none finishes and none is created
// while measuring: the steady state of a busy interface).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/Tween.h"

namespace {

void BM_TweenAdvanceFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    Engine::Debug::SetEchoToStderr(false);
    Engine::Runtime::Reset();
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.Step(1.0 / 60);
    // Half scale tweens (Vector3), half position tweens of one axis (float), on 100 objects
    // each, as a screen full of popping buttons would have.
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < count / 100; ++i) objects.push_back(Engine::GameObject::Create("b" + std::to_string(i)));
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* go = objects[size_t(i) % objects.size()];
        auto t = (i % 2) ? Tween::DOScale(go, 1.5f, 0.5f + 0.001f * float(i % 100))
                         : Tween::DOLocalMoveX(go, 100.0f, 0.7f + 0.001f * float(i % 100));
        t->SetLoops(-1, Tween::LoopType::Yoyo);
    }
    rt.Step(1.0 / 60);  // past the creation frame: every tween is running
    Tween::TweenManager& manager = Tween::TweenManager::Instance();
    for (auto _ : state) {
        manager.Update();
        benchmark::ClobberMemory();
    }
    if (Tween::ActiveCount() != count) state.SkipWithError("tweens stopped while measuring");
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Runtime::Reset();
}
BENCHMARK(BM_TweenAdvanceFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
