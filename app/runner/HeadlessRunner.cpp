#include "app/runner/HeadlessRunner.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/random/Random.h"

namespace App {

void ApplyCommonOptions(const RunOptions& options) {
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.hasSeed) Engine::Random::InitState(options.seed);
}

int RunHeadless(const RunOptions& options) {
    ApplyCommonOptions(options);
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.RegisterScene(0, "Empty", [] {});
    rt.LoadSceneNow(0);
    Engine::Debug::Log("Strokewise headless engine: running an empty scene (" + std::to_string(options.frames) +
                       " frames at " + std::to_string(int(options.fps)) + " fps); the game itself is not built yet");
    const double dt = 1.0 / options.fps;
    for (int64_t i = 0; i < options.frames; ++i) rt.Step(dt);
    std::printf("ran %lld frames, game time %.3f s\n", static_cast<long long>(options.frames), rt.time());
    return 0;
}

}  // namespace App
