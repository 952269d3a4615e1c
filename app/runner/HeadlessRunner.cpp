#include "app/runner/HeadlessRunner.h"

#include <cstdio>
#include <filesystem>

#include "app/runner/EventsRecorder.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/LoadingScene.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/random/Random.h"
#include "engine/assets/Resources.h"
#include "kits/services/ServicesProfile.h"
#include "kits/review/ReviewKit.h"
#include "src/game/GameManager.h"

#include "app/window/WindowRunner.h"

namespace App {

void ApplyCommonOptions(const RunOptions& options) {
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.hasSeed) Engine::Random::InitState(options.seed);
}

bool LoadServicesProfile(const RunOptions& options, std::string& error) {
    Services::ServicesProfile::SetSeed(options.hasSeed ? options.seed : 0);
    const std::string path = options.servicesFile.empty()
                                 ? (std::filesystem::path(Engine::Resources::root()) / "config" / "services.json").string()
                                 : options.servicesFile;
    return Services::ServicesProfile::LoadFile(path, error);
}

void RegisterGameScenes() {
    const SceneSettings settings = SceneSettings::Load();
    if (!settings.reviewForceError.empty()) Review::ReviewKit::ForceErrorFromText(settings.reviewForceError);
    LoadingScene::Register(settings);
    GameplayScene::Register(settings);
}

int RunHeadless(const RunOptions& options) {
    ApplyCommonOptions(options);
    EventsRecorder recorder;
    if (!options.eventsOut.empty() && !recorder.Open(options.eventsOut)) return 2;
    RegisterGameScenes();
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.LoadSceneNow(LoadingScene::kBuildIndex);
    const double dt = 1.0 / options.fps;
    int64_t frame = 0;
    for (; frame < options.frames && !Engine::Application::IsQuitRequested(); ++frame) rt.Step(dt);
    if (!options.screenshot.empty() && !SaveHeadlessScreenshot(options.screenshot)) {
        std::fprintf(stderr, "could not save the screenshot %s\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("headless: %lld frames, %.2f s of game time, scene %s, level %d\n", static_cast<long long>(frame),
                rt.time(), rt.activeScene().name.c_str(), GameManager::currentLevelIndex);
    return 0;
}

}  // namespace App
