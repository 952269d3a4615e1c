#include "app/runner/Autoplay.h"

#include <cstdio>
#include <map>

#include "app/levels/LevelGeometry.h"
#include "app/levels/StrokeSolver.h"
#include "app/runner/EventsRecorder.h"
#include "app/scenes/GameplayScene.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/game/AppConstants.h"
#include "src/game/LevelInfo.h"
#include "src/presentation/DialogueBaseClass.h"
#include "src/presentation/UiManager.h"

namespace App {

bool ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = 0, b = 0, used = 0;
    if (std::sscanf(text.c_str(), " %6d - %6d %n", &a, &b, &used) != 2 || size_t(used) != text.size()) return false;
    if (a < 1 || b < a) return false;
    first = a;
    last = b;
    return true;
}

namespace {

Engine::Vector2 ToScreen(Engine::Vector2 world) {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return world;
    const Engine::Vector3 s = cam->WorldToScreenPoint(Engine::Vector3(world.x, world.y, 0));
    return {s.x, s.y};
}

// A tap on an interface object, through the input queue as a player's finger.
void Tap(Engine::GameObject* target, double dt) {
    auto* rect = target ? target->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    const Engine::Vector2 at = rect->GetScreenRect().Center();
    Engine::Input::QueueFingerDown(0, at);
    Engine::Runtime::Get().Step(dt);
    Engine::Input::QueueFingerUp(0, at);
    Engine::Runtime::Get().Step(dt);
}

// Closes whatever dialog the game has opened (the tutorial on a first launch, the rate dialog
// every few levels), as a player dismisses it, and waits for its closing fade.
void DismissDialogs(double dt) {
    for (int tries = 0; tries < 4 && AppConstants::IsDialogueOpened; ++tries) {
        for (DialogueBaseClass* dialog : Engine::FindObjectsOfType<DialogueBaseClass>()) dialog->ClosePanel();
        for (int i = 0; i < 120 && AppConstants::IsDialogueOpened; ++i) Engine::Runtime::Get().Step(dt);
    }
}

}  // namespace

int RunAutoplay(const RunOptions& options) {
    ApplyCommonOptions(options);
    int first = 0, last = 0;
    if (!ParseLevelRange(options.levels, first, last)) {
        std::fprintf(stderr, "--levels wants a range such as 1-10, got '%s'\n", options.levels.c_str());
        return 2;
    }
    const int stored = Engine::PlayerPrefs::GetInt("SavedLevelIndex", 0);
    if (stored > last) {
        std::printf("nothing to play: the stored level number %d is past %d\n", stored, last);
        return 0;
    }
    if (stored < first) Engine::PlayerPrefs::SetInt("SavedLevelIndex", first);

    EventsRecorder recorder;
    if (!options.eventsOut.empty() && !recorder.Open(options.eventsOut)) return 2;
    int completes = 0, failures = 0;
    Delegates::OnLevelCompleteEvent.Add([&] { ++completes; });
    Delegates::OnLevelFailedEvent.Add([&] { ++failures; });

    const SceneSettings settings = SceneSettings::Load();
    GameplayScene::Register(settings);
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.LoadSceneNow(GameplayScene::kBuildIndex);

    const double dt = 1.0 / options.fps;
    std::map<std::string, LevelTool::SolvedStroke> solved;
    int won = 0, lost = 0;
    rt.Step(dt);  // the first frame: the level is instantiated and starts
    while (!Engine::Application::IsQuitRequested()) {
        DismissDialogs(dt);
        GameManager* gm = GameManager::Instance.Get();
        const int level = GameManager::currentLevelIndex;
        Engine::GameObject* instance = gm ? gm->currentLevelInstance.Get() : nullptr;
        LevelInfo* info = instance ? instance->GetComponent<LevelInfo>() : nullptr;
        if (!info || !info->definition) {
            std::printf("LEVEL %d could not be loaded\n", level);
            ++lost;
            break;
        }
        auto it = solved.find(info->assetPath);
        if (it == solved.end()) {
            LevelTool::LevelGeometry geometry(*info->definition);
            LevelTool::StrokeSolver solver(geometry);
            LevelTool::SolveResult result = solver.Solve();
            if (!result.stroke) {
                std::printf("LEVEL %d (%s) has no solution: %s\n", level, info->assetPath.c_str(), result.failure.c_str());
                ++lost;
                break;
            }
            it = solved.emplace(info->assetPath, *result.stroke).first;
        }
        const auto& samples = it->second.samples;
        const int completesBefore = completes, failuresBefore = failures;
        // The finger: down at the first sample, one sample per frame, up a frame after the last.
        Engine::Input::QueueFingerDown(0, ToScreen(samples.front()));
        rt.Step(dt);
        for (size_t i = 1; i < samples.size() && completes == completesBefore; ++i) {
            Engine::Input::QueueFingerMove(0, ToScreen(samples[i]));
            rt.Step(dt);
        }
        Engine::Input::QueueFingerUp(0, ToScreen(samples.back()));
        rt.Step(dt);
        // The win is announced 0.2 s after the last segment is complete.
        for (int i = 0; i < int(options.fps) && completes == completesBefore; ++i) rt.Step(dt);
        if (completes > completesBefore && failures == failuresBefore) {
            std::printf("LEVEL %d complete at %.1f s\n", level, rt.time());
            ++won;
        } else {
            std::printf("LEVEL %d failed at %.1f s\n", level, rt.time());
            ++lost;
        }
        // The next-level button appears 0.8 s after the win; a lost level is skipped past.
        UiManager* ui = UiManager::instance.Get();
        for (int i = 0; i < int(options.fps) && ui && ui->nextBtn && !ui->nextBtn->activeInHierarchy(); ++i) rt.Step(dt);
        if (ui && ui->nextBtn && ui->nextBtn->activeInHierarchy()) {
            for (int i = 0; i < int(options.fps); ++i) rt.Step(dt);  // it pops in before it can be pressed
            Tap(ui->nextBtn.Get(), dt);
        } else {
            gm->ProceedToNextLevel();
            rt.Step(dt);
        }
        for (int i = 0; i < 30 && GameManager::currentLevelIndex == level; ++i) rt.Step(dt);
        // The next level is stored now, so a later run carries on from there.
        if (level >= last) break;
    }
    std::printf("autoplay: %d of %d levels won, game time %.1f s\n", won, won + lost, rt.time());
    Engine::PlayerPrefs::Save();
    return lost == 0 && won > 0 ? 0 : 1;
}

}  // namespace App
