/*
 * Plays one modelled player's session from a single seed and records what happened. Run sets up
 * folders, remote values, services and the player's answers, opens the loading scene, then
 * alternates CloseAdsAndDialogs and PlayLevel until Over says to stop. Waiting, tapping and
 * stroking are all built on Step, which handles interruptions, advances one frame and then lets
 * Watch look for changes to trace. The player's draws come from one generator, so adding, removing
 * or reordering a draw changes the rest of that session. The level-complete event raises m_wins,
 * and that is how input code learns of a win.
 */
#include "app/sim/SessionDriver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include "app/levels/LevelGeometry.h"
#include "app/levels/LevelStats.h"
#include "app/levels/StrokeSolver.h"
#include "app/runner/HeadlessRunner.h"
#include "app/scenes/LoadingScene.h"
#include "app/sim/AdProbe.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/random/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/remote/RemoteSource.h"
#include "kits/services/Journal.h"
#include "kits/services/ServicesProfile.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"
#include "src/game/LevelInfo.h"
#include "src/presentation/DialogueBaseClass.h"
#include "src/presentation/UiManager.h"

namespace Sim {

namespace {

constexpr const char* kTrace = "sim_trace.jsonl";

// A solved level kept for reuse: the stroke gives the finger's path, and the difficulty feeds the
// draw of how many attempts the player needs.
struct Solved {
    LevelTool::SolvedStroke stroke;
    double difficulty = 0;
};

// The player's hands and clock: every step of the game goes through here, so the
// background and offline periods, the closing of ads and the trace of the cool-down happen
// whatever the player is busy with.
class Session {
public:
    // Multiplying by an odd constant wraps modulo 2^64, so different seeds still give different
    // generator seeds; seed 0 gives 17. The setup is held by reference and must outlive the
    // session.
    explicit Session(const SessionSetup& setup) : m_setup(setup), m_rng(setup.seed * 0x9E3779B97F4A7C15ull + 17) {
        // The length of one frame in seconds, so fps must be above zero. At 60 fps each step
        // advances 1/60 s.
        m_dt = 1.0 / setup.model.fps;
    }

    int Run();

private:
    void Step();
    void ToggleConnection();
    void Watch();  // after each frame: the cool-down and the level, for the trace
    // Rounds to the nearest whole frame but runs at least one, so callers that loop around it make
    // progress. At 60 fps 0.5 s is 30 frames, and 0.001 s still takes 1. Frames spent in the
    // background inside a Step are not counted.
    void Wait(double seconds) {
        const int64_t frames = std::max<int64_t>(1, int64_t(seconds / m_dt + 0.5));
        for (int64_t i = 0; i < frames && !Over(); ++i) Step();
    }
    void Think() { Wait(m_setup.model.thinkSeconds.Draw(m_rng)); }
    bool Over() const;
    void Tap(Engine::GameObject* target);
    void TapScreen(Engine::Vector2 at);
    void Stroke(const std::vector<Engine::Vector2>& samples, size_t count);
    void PlayLevel();
    void CloseAdsAndDialogs();
    void ScheduleInterruptions();
    void Trace(nlohmann::ordered_json fields) { Services::Journal::Write(kTrace, fields); }
    const Solved* SolutionOf(LevelInfo* info);

    const SessionSetup& m_setup;
    std::mt19937_64 m_rng;
    double m_dt = 1.0 / 60;
    // Both limits stay 0 until Run draws the session length. Over would already be true before
    // that, so Run must set them before the first Step loop.
    double m_endGameTime = 0;
    double m_endRealTime = 0;
    // Set when a level has no solution; the session then ends early, but Run still writes its
    // result.
    bool m_quit = false;
    // Interruptions, in real time: when the next begins, and when the current one ends.
    double m_nextBackground = 0;
    // A negative m_offlineEnds means the connection is up, so the field is both a time and the
    // state that ToggleConnection switches on.
    double m_nextOffline = 0, m_offlineEnds = -1;
    // Latches that let each cool-down event enter the trace once, although Watch sees the same
    // flags on every frame.
    bool m_cooldownStarted = false, m_cooldownEnded = false;
    int m_lastLevelStarted = 0;
    int m_maxCompleted = 0;
    // m_wins is raised by the level-complete event and not by the playing code; Stroke compares it
    // with an earlier value to notice a win under the finger.
    int m_wins = 0, m_attempts = 0, m_hintTaps = 0, m_skipTaps = 0;
    // Keyed by asset path. A std::map keeps its elements in place when others are added, so the
    // pointers SolutionOf hands out stay valid for the whole session.
    std::map<std::string, Solved> m_solved;
};

// Solutions are in world coordinates while input is in screen coordinates. Points are taken on the
// z = 0 plane, and without a main camera they pass through unchanged.
Engine::Vector2 ToScreen(Engine::Vector2 world) {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return world;
    const Engine::Vector3 s = cam->WorldToScreenPoint(Engine::Vector3(world.x, world.y, 0));
    return {s.x, s.y};
}

// Seconds until the next event of a random process with the given rate: 2 per minute gives a mean
// of 30 s. A rate of zero or less returns a time no session reaches and takes nothing from the
// generator, so turning a rate on also shifts the later draws.
double Exponential(std::mt19937_64& rng, double perMinute) {
    if (perMinute <= 0) return 1e30;
    return std::exponential_distribution<double>(perMinute / 60.0)(rng);
}


}  // namespace

// Either clock can end the session. Game time stands still while the game is paused, so the
// real-time limit is what stops a session that would otherwise hang.
bool Session::Over() const {
    Engine::Runtime& rt = Engine::Runtime::Get();
    return m_quit || Engine::Application::IsQuitRequested() || rt.time() >= m_endGameTime ||
           rt.realtimeSinceStartup() >= m_endRealTime;
}

// Makes at most one change per call, using real time so that it also works in the background. The
// next offline period is drawn only when the current one ends, so two never overlap.
void Session::ToggleConnection() {
    const double now = Engine::Runtime::Get().realtimeSinceStartup();
    if (m_offlineEnds < 0 && now >= m_nextOffline) {
        m_offlineEnds = now + m_setup.model.offlineSeconds.Draw(m_rng);
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
        Trace({{"event", "offline"}});
    } else if (m_offlineEnds >= 0 && now >= m_offlineEnds) {
        m_offlineEnds = -1;
        m_nextOffline = now + Exponential(m_rng, m_setup.model.offlinePerMinute);
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Trace({{"event", "online"}});
    }
}

void Session::Step() {
    Engine::Runtime& rt = Engine::Runtime::Get();
    // The app sent to the background: the player is away, so nothing else happens until it
    // comes back; frames go on with no game time, real time runs, the connection may change.
    if (rt.realtimeSinceStartup() >= m_nextBackground && !AdProbe::FullScreenAdShowing()) {
        const double back = rt.realtimeSinceStartup() + m_setup.model.backgroundSeconds.Draw(m_rng);
        Engine::Application::SetInBackground(true);
        Trace({{"event", "background"}});
        // Advances the runtime directly, because calling Step here would enter this branch again.
        // The real-time limit also applies, so a long absence cannot carry the session far past
        // its end.
        while (rt.realtimeSinceStartup() < back && rt.realtimeSinceStartup() < m_endRealTime) {
            ToggleConnection();
            rt.Step(m_dt);
            Watch();
        }
        Engine::Application::SetInBackground(false);
        Trace({{"event", "foreground"}});
        // Counted from the return, so the time away does not use up the wait for the next period.
        m_nextBackground = rt.realtimeSinceStartup() + Exponential(m_rng, m_setup.model.backgroundPerMinute);
    }
    // The connection changes before the frame, so the game meets the new state in that frame;
    // Watch comes after it to see what the frame did.
    ToggleConnection();
    rt.Step(m_dt);
    Watch();
}

void Session::Watch() {
    // What the checker needs to know of the cool-down: when it started and ended, in game time.
    if (FirstAdLaunchTimer* timer = FirstAdLaunchTimer::instance.Get()) {
        if (timer->isCooldownActive && !m_cooldownStarted) {
            m_cooldownStarted = true;
            Trace({{"event", "cooldown_start"}, {"seconds", AppConstants::FirstAdLaunchTimer}});
        }
        if (timer->StartShowingAd && !m_cooldownEnded) {
            m_cooldownEnded = true;
            Trace({{"event", "cooldown_end"}});
        }
    }
    // A change of level index is taken as the start of a level. The traced interval depends on the
    // level: with levelNumToShowMoreAds at 10, level 9 records InGameAdTimer and level 10 records
    // InGameAdTimerAfterMoreAdsFlag.
    if (GameManager::Instance.Get() && GameManager::currentLevelIndex != m_lastLevelStarted) {
        m_lastLevelStarted = GameManager::currentLevelIndex;
        Trace({{"event", "level"}, {"level", m_lastLevelStarted},
               {"interval", m_lastLevelStarted < AppConstants::levelNumToShowMoreAds
                                ? AppConstants::InGameAdTimer
                                : AppConstants::InGameAdTimerAfterMoreAdsFlag}});
    }
}

// Press and release go into separate frames, so the game sees the finger down before it sees it
// lifted. Taps and strokes share finger 0 and must not overlap.
void Session::TapScreen(Engine::Vector2 at) {
    Engine::Input::QueueFingerDown(0, at);
    Step();
    Engine::Input::QueueFingerUp(0, at);
    Step();
}

// Taps the middle of the target's screen rectangle. With no target or no RectTransform it returns
// at once, and no frame passes.
void Session::Tap(Engine::GameObject* target) {
    auto* rect = target ? target->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    TapScreen(rect->GetScreenRect().Center());
}

// Clears whatever covers the game, in the order consent form, ad, dialog, and looks again after
// each, since closing one may reveal another. It returns as soon as nothing is found, or after 8
// rounds, so callers must not take a clear screen for granted.
void Session::CloseAdsAndDialogs() {
    // A full-screen ad: the player waits for its close button, then taps it.
    for (int guard = 0; guard < 8 && !Over(); ++guard) {
        // The consent form: the player reads it until it is answered (by the kit, as the
        // session's answer says) and does not stroke into it.
        if (AdProbe::ConsentFormShowing()) {
            while (AdProbe::ConsentFormShowing() && !Over()) Step();
            Wait(0.3);
            continue;
        }
        if (AdProbe::FullScreenAdShowing()) {
            Engine::Vector2 close;
            bool shown = false;
            // Waits up to 120 s of frames for a close button, 7200 frames at 60 fps, and stops
            // sooner if the ad goes away by itself.
            for (int i = 0; i < int(120 * m_setup.model.fps) && !Over(); ++i) {
                if ((shown = AdProbe::CloseButtonPoint(close))) break;
                if (!AdProbe::FullScreenAdShowing()) break;
                Step();
            }
            if (shown) {
                // The player's reaction time, capped at one second so that a slow thinker does not
                // linger on an ad.
                Wait(std::min(1.0, m_setup.model.thinkSeconds.Draw(m_rng)));
                // Asked again because the ad may have gone or its button moved during the wait;
                // otherwise the tap could land on the game underneath.
                if (AdProbe::CloseButtonPoint(close)) {
                    Trace({{"event", "close_tap"}});
                    TapScreen(close);
                }
            }
            Wait(0.3);
            continue;
        }
        if (AppConstants::IsDialogueOpened) {
            for (DialogueBaseClass* dialog : Engine::FindObjectsOfType<DialogueBaseClass>()) dialog->ClosePanel();
            // Gives the open flag up to 120 frames to clear after the panels are told to close; if
            // it is still set, the next round tries again.
            for (int i = 0; i < 120 && AppConstants::IsDialogueOpened && !Over(); ++i) Step();
            continue;
        }
        break;
    }
}

// Solves a level on first use and answers from the cache after that. It returns null when the
// solver finds no stroke, and that failure is not cached. The level's definition must be present,
// which PlayLevel checks first.
const Solved* Session::SolutionOf(LevelInfo* info) {
    auto it = m_solved.find(info->assetPath);
    if (it != m_solved.end()) return &it->second;
    LevelTool::LevelGeometry geometry(*info->definition);
    LevelTool::StrokeSolver solver(geometry);
    LevelTool::SolveResult result = solver.Solve();
    if (!result.stroke) return nullptr;
    Solved s;
    s.stroke = *result.stroke;
    s.difficulty = LevelTool::LevelStats::Compute(geometry, s.stroke.startNode, s.stroke.walk).difficulty;
    return &m_solved.emplace(info->assetPath, std::move(s)).first->second;
}

// Draws the first count samples at one per frame: 100 samples take 101 steps, one press, 99 moves
// and one release. The count is clamped to at least 1, and samples must not be empty. Each point
// is converted when it is queued, so a moving camera is followed.
void Session::Stroke(const std::vector<Engine::Vector2>& samples, size_t count) {
    count = std::clamp<size_t>(count, 1, samples.size());
    Engine::Input::QueueFingerDown(0, ToScreen(samples.front()));
    Step();
    const int winsBefore = m_wins;
    // Stops moving as soon as the level is won, so the rest of the path is not drawn into the
    // outcome sequence.
    for (size_t i = 1; i < count && m_wins == winsBefore; ++i) {
        Engine::Input::QueueFingerMove(0, ToScreen(samples[i]));
        Step();
    }
    Engine::Input::QueueFingerUp(0, ToScreen(samples[count - 1]));
    Step();
}

// Plays the current level until it is won, left or the session ends, then goes on to the next. The
// level index is noted at the start and compared after each wait, because ads, dialogs and skips
// can change the level while frames pass.
void Session::PlayLevel() {
    GameManager* gm = GameManager::Instance.Get();
    Engine::GameObject* instance = gm ? gm->currentLevelInstance.Get() : nullptr;
    LevelInfo* info = instance ? instance->GetComponent<LevelInfo>() : nullptr;
    if (!info || !info->definition) {
        // No level is ready yet. One frame must pass here, or the caller's loop would spin without
        // either clock moving.
        Step();
        return;
    }
    const Solved* solved = SolutionOf(info);
    if (!solved) {
        Trace({{"event", "unsolvable"}, {"asset", info->assetPath}});
        m_quit = true;
        return;
    }
    const int level = GameManager::currentLevelIndex;
    // Drawn once per call: the attempt with this number is the first to use the full solution.
    // With 3 needed, attempts 1 and 2 are wrong and the third and later ones are right.
    const int needed = m_setup.model.DrawAttempts(solved->difficulty, m_rng);
    bool hinted = false;
    const auto& samples = solved->stroke.samples;
    for (int attempt = 1; !Over() && GameManager::currentLevelIndex == level; ++attempt) {
        CloseAdsAndDialogs();
        if (Over() || GameManager::currentLevelIndex != level) break;
        // Stuck: a hint, or a skip, through a rewarded ad.
        if (attempt > m_setup.model.stuckAttempts && !hinted) {
            // Set before the draws, so help is considered only once per call even if the player
            // declines. With stuckAttempts at 3 this happens on attempt 4. A skip is considered
            // only when no hint was taken: chances of 0.5 and 0.4 lead to a skip in 0.5 * 0.4 =
            // 0.2 of cases.
            hinted = true;
            UiManager* ui = UiManager::instance.Get();
            std::bernoulli_distribution hint(m_setup.model.hintChance), skip(m_setup.model.skipChance);
            if (ui && ui->hintBtn && hint(m_rng)) {
                ++m_hintTaps;
                Trace({{"event", "hint_tap"}, {"level", level}});
                Tap(ui->hintBtn->gameObject());
                // The ad needs some frames to open; CloseAdsAndDialogs would return at once if
                // nothing were showing yet.
                Wait(0.5);
                CloseAdsAndDialogs();
            } else if (ui && ui->skipUiBtn && skip(m_rng)) {
                ++m_skipTaps;
                Trace({{"event", "skip_tap"}, {"level", level}});
                Tap(ui->skipUiBtn->gameObject());
                Wait(0.5);
                CloseAdsAndDialogs();
                if (GameManager::currentLevelIndex != level) break;
            }
        }
        Think();
        if (Over() || GameManager::currentLevelIndex != level) break;
        const bool right = attempt >= needed;
        ++m_attempts;
        Trace({{"event", "attempt"}, {"level", level}, {"right", right}});
        if (right) {
            Stroke(samples, samples.size());
        } else {
            // A real wrong stroke: the finger lifts somewhere along the way.
            std::uniform_real_distribution<double> part(0.15, 0.85);
            // A prefix of the true solution, between 15% and 85% of its samples: 40 samples and a
            // part of 0.5 give the first 20.
            Stroke(samples, size_t(double(samples.size()) * part(m_rng)));
        }
        Wait(0.5);  // the outcome sequence and the clearing of the drawing
        if (m_wins > 0 && UiManager::instance.Get() && UiManager::instance->nextBtn &&
            (UiManager::instance->nextBtn->activeInHierarchy() || UiManager::instance->isGameCompleted)) {
            break;
        }
        if (!right) continue;
        // The solution did not win (an ad or a dialog took the finger): try again.
    }
    // The next-level button appears a moment after the win.
    UiManager* ui = UiManager::instance.Get();
    // Allows up to 3 s of frames for the button, 180 at 60 fps, and moves on as soon as it is
    // active.
    for (int i = 0; i < int(3 * m_setup.model.fps) && !Over() && ui && ui->nextBtn && !ui->nextBtn->activeInHierarchy(); ++i)
        Step();
    // Only a level that is still current counts as completed, so one left through a skip does not
    // raise m_maxCompleted.
    if (ui && ui->nextBtn && ui->nextBtn->activeInHierarchy() && GameManager::currentLevelIndex == level) {
        m_maxCompleted = std::max(m_maxCompleted, level);
        Wait(1.0);
        Think();
        CloseAdsAndDialogs();
        // Checked again because the waits and the ads in between may have hidden the button or
        // removed it.
        if (ui->nextBtn && ui->nextBtn->activeInHierarchy()) Tap(ui->nextBtn.Get());
        // Up to 60 frames for the next level to load; returning earlier could make the caller play
        // the old level again.
        for (int i = 0; i < 60 && GameManager::currentLevelIndex == level && !Over(); ++i) Step();
        Wait(0.5);
        CloseAdsAndDialogs();
    }
}

// The setup steps come before the first scene so that the game starts with this session's data,
// remote values and services. Each failing step prints its reason and returns 2 before any frame
// has run.
int Session::Run() {
    const PlayerModel& model = m_setup.model;
    std::filesystem::create_directories(m_setup.dataDir);
    App::RunOptions options;
    options.dataDir = m_setup.dataDir;
    // The game gets the low 32 bits of the seed, while the player's own generator is seeded from
    // all 64.
    options.seed = uint32_t(m_setup.seed);
    options.hasSeed = true;
    options.servicesFile = m_setup.servicesFile;
    App::ApplyCommonOptions(options);
    Engine::Debug::SetEchoToStderr(false);
    std::string error;
    if (!App::UseDataFolder(m_setup.dataDir, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!RemoteKit::RemoteSource::Set(m_setup.remote, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!App::LoadServicesProfile(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const bool returning = std::bernoulli_distribution(model.returningShare)(m_rng);
    int startLevel = 1;
    if (returning) {
        // A player who installed the game earlier: past the tutorial, somewhere in the levels.
        startLevel = int(model.returningLevel.Draw(m_rng));
        // Stored progress has to be in place before the loading scene opens, so that the game
        // starts as it would for someone who has played before.
        Engine::PlayerPrefs::SetInt("SavedLevelIndex", startLevel);
        Engine::PlayerPrefs::SetInt("FTUE", 1);
        Engine::PlayerPrefs::SetInt("FirstLaunch", 1);
    }
    // One draw split into three ranges. With consentShare 0.7 and refuseShare 0.2, 0.65 consents,
    // 0.85 refuses and 0.95 never answers.
    const double u = std::uniform_real_distribution<double>(0, 1)(m_rng);
    const char* consent = u < model.consentShare                      ? "consent"
                          : u < model.consentShare + model.refuseShare ? "do_not_consent"
                                                                       : "never";
    if (!AdProbe::AnswerConsentForm(consent, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    AdProbe::PlayerTaps();
    m_endGameTime = model.sessionMinutes.Draw(m_rng) * 60.0;
    // A game held paused (offline panel, a stuck ad) ends the session after three times its
    // length of real time.
    m_endRealTime = m_endGameTime * 3 + 120;
    m_nextBackground = Exponential(m_rng, model.backgroundPerMinute);
    m_nextOffline = Exponential(m_rng, model.offlinePerMinute);
    Trace({{"event", "session_start"}, {"index", m_setup.index}, {"seed", m_setup.seed}, {"returning", returning},
           {"startLevel", startLevel}, {"consentAnswer", consent}, {"length", m_endGameTime}});

    // Added before the first scene so that no win is missed. The handler holds this, so the
    // session must stay alive while the game can raise the event.
    Delegates::OnLevelCompleteEvent.Add([this] { ++m_wins; });
    App::RegisterGameScenes();
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.LoadSceneNow(LoadingScene::kBuildIndex);
    // Through the splash and consent: the game decides when Gameplay opens.
    while (!Over() && !GameManager::Instance.Get()) Step();
    while (!Over()) {
        CloseAdsAndDialogs();
        PlayLevel();
    }
    if (Engine::Application::isInBackground()) Engine::Application::SetInBackground(false);
    Engine::PlayerPrefs::Save();
    // The stored values are read with defaults that stand for a missing entry: 0 for the saved
    // level and -1 for the two consent flags.
    nlohmann::ordered_json result = {
        {"index", m_setup.index},
        {"seed", m_setup.seed},
        {"returning", returning},
        {"startLevel", startLevel},
        {"consentAnswer", consent},
        {"gameTime", rt.time()},
        {"realTime", rt.realtimeSinceStartup()},
        {"frames", rt.frameCount() + 1},
        {"wins", m_wins},
        {"attempts", m_attempts},
        {"hintTaps", m_hintTaps},
        {"skipTaps", m_skipTaps},
        {"maxCompleted", m_maxCompleted},
        {"savedLevel", Engine::PlayerPrefs::GetInt("SavedLevelIndex", 0)},
        {"personalized", Engine::PlayerPrefs::GetInt("UMP_isPersonalized", -1)},
        {"eurArea", Engine::PlayerPrefs::GetInt("UMP_isEurArea", -1)},
        {"config",
         {{"InGameAdTimer", AppConstants::InGameAdTimer},
          {"InGameAdTimerAfterMoreAdsFlag", AppConstants::InGameAdTimerAfterMoreAdsFlag},
          {"levelNumToShowMoreAds", AppConstants::levelNumToShowMoreAds},
          {"FirstAdLaunchTimer", AppConstants::FirstAdLaunchTimer}}},
    };
    Trace({{"event", "session_end"}, {"savedLevel", result["savedLevel"]}, {"maxCompleted", m_maxCompleted}});
    // The temporary stream closes at the end of this statement, so the file is complete before Run
    // returns.
    std::ofstream(std::filesystem::path(m_setup.dataDir) / "result.json") << result.dump(1) << '\n';
    return 0;
}

// Shuts down the remote source and closes the preferences whether Run succeeded or failed, and
// only after Run has read its final values from them.
int RunSession(const SessionSetup& setup) {
    Session session(setup);
    const int code = session.Run();
    RemoteKit::RemoteSource::Shutdown();
    Engine::PlayerPrefs::Close();
    return code;
}

}  // namespace Sim
