#include "app/runner/Autoplay.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/levels/LevelGeometry.h"
#include "app/levels/StrokeSolver.h"
#include "app/runner/EventsRecorder.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/window/WindowRunner.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentSheet.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/ads/RewardAdLoading.h"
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


// The full-screen ads a player meets, by format, as the networks' journals record them.
struct AdCounts {
    static constexpr std::array<const char*, 3> kFormats{"Interstitial", "Rewarded", "AppOpen"};
    static constexpr std::array<const char*, 3> kLabels{"interstitial", "rewarded", "app-open"};
    std::array<int, 3> shown{};

    // Every "show" line of both journals so far.
    static AdCounts Read() {
        AdCounts c;
        for (const char* journal : {PrimaryAds::PrimaryAdsSdk::kJournal, MediationAds::MediationSdk::kJournal}) {
            std::ifstream in(Engine::Application::persistentDataPath() + "/" + journal);
            for (std::string line; std::getline(in, line);) {
                const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
                if (!j.is_object() || j.value("event", "") != "show") continue;
                for (size_t i = 0; i < kFormats.size(); ++i)
                    if (j.value("format", "") == kFormats[i]) ++c.shown[i];
            }
        }
        return c;
    }
    AdCounts operator-(const AdCounts& o) const {
        AdCounts d;
        for (size_t i = 0; i < shown.size(); ++i) d.shown[i] = shown[i] - o.shown[i];
        return d;
    }
    // "interstitial 1, app-open 1", or "none".
    std::string Text() const {
        std::string out;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == 0) continue;
            if (!out.empty()) out += ", ";
            out += std::string(kLabels[i]) + " " + std::to_string(shown[i]);
        }
        return out.empty() ? "none" : out;
    }
    // Every format, zeros included, for the summary.
    std::string Summary() const {
        std::string out;
        for (size_t i = 0; i < shown.size(); ++i)
            out += std::string(i ? ", " : "") + kLabels[i] + " " + std::to_string(shown[i]);
        return out;
    }
};

// A tap at a point of the screen (engine screen coordinates), as a player's finger.
void TapAt(Engine::Vector2 at, double dt) {
    Engine::Input::QueueFingerDown(0, at);
    Engine::Runtime::Get().Step(dt);
    Engine::Input::QueueFingerUp(0, at);
    Engine::Runtime::Get().Step(dt);
}

bool VeilShown() {
    RewardAdLoading* veil = RewardAdLoading::instance.Get();
    Engine::GameObject* panel = veil ? veil->rewardLoadingPanel.Get() : nullptr;
    return panel && panel->activeInHierarchy();
}

// While a full-screen ad covers the game: wait for its close button and tap it, as a player
// does. Gives up (false) after `limitSeconds` of real time with an ad still up.
bool CloseFullScreenAds(double dt, double limitSeconds = 60) {
    Engine::Runtime& rt = Engine::Runtime::Get();
    const double until = rt.realtimeSinceStartup() + limitSeconds;
    bool closed = false;
    while (AdKit::AdScreen::FullScreenShowing()) {
        if (rt.realtimeSinceStartup() > until) return false;
        Engine::Rect close;
        if (AdKit::AdScreen::CloseButtonRect(close)) {
            TapAt(close.Center(), dt);
            closed = true;
        } else {
            rt.Step(dt);
        }
    }
    // Back in the game: the loading veil goes once the network has reported the close; a
    // finger put down before that would land on the veil.
    for (int i = 0; closed && i < 120 && VeilShown(); ++i) rt.Step(dt);
    return true;
}

// "Levels/Level 7" → "7".
std::string AssetNumber(const std::string& path) {
    const size_t space = path.find_last_of(' ');
    return space == std::string::npos ? path : path.substr(space + 1);
}

bool ConsentFormShows() { return ConsentKit::ConsentForm::Sheet().visible(); }

// Steps frames while the consent form is up (the headless kit answers it as the profile
// says). False when it is still up after `limitSeconds` of real time.
bool WaitWhileConsentFormShows(double dt, double limitSeconds = 120) {
    Engine::Runtime& rt = Engine::Runtime::Get();
    if (!ConsentFormShows()) return true;
    const double until = rt.realtimeSinceStartup() + limitSeconds;
    while (ConsentFormShows()) {
        if (rt.realtimeSinceStartup() > until) return false;
        rt.Step(dt);
    }
    for (int i = 0; i < 20; ++i) rt.Step(dt);  // its closing, and a moment to look at the level
    return true;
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

    // The whole game, as a player starts it: the splash starts the ads layer, then the
    // Gameplay scene loads. The player taps full-screen ads closed; none closes by itself.
    RegisterGameScenes();
    AdKit::AdScreen::SetInteractive(true);
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.LoadSceneNow(LoadingScene::kBuildIndex);

    const double dt = 1.0 / options.fps;
    for (int i = 0; i < int(60 * options.fps) && rt.activeScene().buildIndex != GameplayScene::kBuildIndex; ++i) {
        rt.Step(dt);
        CloseFullScreenAds(dt);
    }
    std::map<std::string, LevelTool::SolvedStroke> solved;
    int won = 0, lost = 0;
    const AdCounts adsAtStart = AdCounts::Read();
    AdCounts adsBefore = adsAtStart;
    rt.Step(dt);  // the level is instantiated and starts
    while (!Engine::Application::IsQuitRequested()) {
        CloseFullScreenAds(dt);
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
        const int completesBefore = completes;
        int failuresBefore = failures;
        // A consent form that comes up covers the game and stops its time: the player reads it
        // until it is answered, then draws the level again, rather than stroking into it.
        for (int attempt = 0; attempt < 3 && completes == completesBefore; ++attempt) {
            if (!WaitWhileConsentFormShows(dt)) break;
            failuresBefore = failures;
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
            if (!ConsentFormShows()) break;
        }
        // The level's objects are gone once the next one has loaded: keep what the line needs.
        const std::string asset = AssetNumber(info->assetPath);
        const bool levelWon = completes > completesBefore && failures == failuresBefore;
        const double endedAt = rt.time();
        if (levelWon)
            ++won;
        else
            ++lost;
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
        // The next-level interstitial, if one came, is closed before the line is written.
        CloseFullScreenAds(dt);
        const AdCounts adsNow = AdCounts::Read();
        std::printf("LEVEL %d (asset %s) %s at %.1f s, ads: %s\n", level, asset.c_str(),
                    levelWon ? "complete" : "failed", endedAt, (adsNow - adsBefore).Text().c_str());
        adsBefore = adsNow;
        // The next level is stored now, so a later run carries on from there.
        if (level >= last) break;
    }
    std::printf("autoplay: %d of %d levels won, game time %.1f s, ads: %s\n", won, won + lost, rt.time(),
                (AdCounts::Read() - adsAtStart).Summary().c_str());
    Engine::PlayerPrefs::Save();
    // The picture is of the screen as play ended, like the other headless runs.
    if (!options.screenshot.empty() && !SaveHeadlessScreenshot(options.screenshot)) {
        std::fprintf(stderr, "could not save the screenshot %s\n", options.screenshot.c_str());
        return 1;
    }
    return lost == 0 && won > 0 ? 0 : 1;
}

}  // namespace App
