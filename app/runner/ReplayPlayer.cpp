/*
 * Plays a parsed replay into the engine while the world runs. The constructor splits the line
 * indices by clock and hooks ApplyDue into the input phase; ApplyDue moves a cursor along each
 * clock's list, gathers what is due and hands it to Apply in file order. Apply turns one line into
 * queued touches or keys, or into a change of device state. The cursors only move forward, so a
 * line is taken once and a skipped one is not tried again.
 */
#include "app/runner/ReplayPlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformOverrides.h"
#include "engine/platform/Screen.h"

namespace App {

namespace {
// Absorbs rounding in a clock summed from frame steps: a line at 0.5 is due when the clock reads
// 0.4999999995, instead of slipping to the next frame.
constexpr double kDueEpsilon = 1e-9;
}

// The replay is held by reference, so it must outlive the player. Index 0 stands for game time and
// 1 for real time in all the paired arrays here.
ReplayPlayer::ReplayPlayer(const Replay& replay) : m_replay(replay) {
    const auto& lines = m_replay.lines();
    for (size_t i = 0; i < lines.size(); ++i) m_byClock[lines[i].clock == ReplayLine::Clock::Game ? 0 : 1].push_back(i);
    // Before the input step's own hook, so that queued touches are applied in this frame.
    m_hook = Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Input, [this] { ApplyDue(); },
                                                 Engine::Input::kHookOrder - 100);
    Engine::Input::Attach();
}

// The hook captures this, so it must not stay registered after the player is gone.
ReplayPlayer::~ReplayPlayer() { Engine::Runtime::Get().RemovePhaseHook(m_hook); }

const ReplayLine* ReplayPlayer::firstPending() const {
    const ReplayLine* first = nullptr;
    for (int c = 0; c < 2; ++c)
        if (m_next[c] < m_byClock[c].size()) {
            // Each list is in file order, so its head is that clock's earliest waiting line and
            // comparing the two heads is enough.
            const ReplayLine& l = m_replay.lines()[m_byClock[c][m_next[c]]];
            if (!first || l.lineNumber < first->lineNumber) first = &l;
        }
    return first;
}

void ReplayPlayer::ApplyDue() {
    const Engine::Runtime& rt = Engine::Runtime::Get();
    const double now[2] = {rt.time(), rt.realtimeSinceStartup()};
    std::vector<size_t> due;
    // Stops at the first line of a clock that is not due, which is right only because Parse keeps
    // each clock in time order.
    for (int c = 0; c < 2; ++c)
        while (m_next[c] < m_byClock[c].size() &&
               m_replay.lines()[m_byClock[c][m_next[c]]].time <= now[c] + kDueEpsilon)
            due.push_back(m_byClock[c][m_next[c]++]);
    if (due.empty()) return;
    std::sort(due.begin(), due.end());
    for (size_t i : due) Apply(m_replay.lines()[i]);
    // Lines that Apply skipped with a warning count too; otherwise done() would never become true
    // after one.
    m_applied += due.size();
    // An empty replay is done from the start but returns before this point, so its
    // doneAtRealTime() stays -1.
    if (done()) m_doneAt = now[1];
}

void ReplayPlayer::Apply(const ReplayLine& line) {
    using T = ReplayLine::Type;
    auto worldToScreen = [&](Engine::Vector2& out) {
        Engine::Camera* cam = Engine::Camera::main();
        if (!cam) {
            Engine::Debug::LogWarning("Replay line " + std::to_string(line.lineNumber) +
                                      ": no camera to place the finger, line skipped");
            return false;
        }
        const Engine::Vector3 s = cam->WorldToScreenPoint(Engine::Vector3(line.world.x, line.world.y, 0));
        out = {s.x, s.y};
        return true;
    };
    auto state = [&](const char* what) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "Replay: %s at %.3f s of game time", what, Engine::Runtime::Get().time());
        Engine::Debug::Log(buf);
    };
    Engine::Vector2 at;
    switch (line.type) {
        case T::Down:
            if (worldToScreen(at)) Engine::Input::QueueFingerDown(0, at);
            break;
        case T::Move:
            if (worldToScreen(at)) Engine::Input::QueueFingerMove(0, at);
            break;
        case T::Up:
            if (worldToScreen(at)) Engine::Input::QueueFingerUp(0, at);
            break;
        case T::Tap: {
            // Screen pixels from the top left; the engine counts from the bottom left. The
            // release waits for the next frame by the input queue's own rule.
            const int w = Engine::Screen::width(), h = Engine::Screen::height();
            if (line.screen.x > float(w) || line.screen.y > float(h)) {
                Engine::Debug::LogWarning("Replay line " + std::to_string(line.lineNumber) + ": tap outside the " +
                                          std::to_string(w) + "x" + std::to_string(h) + " screen, line skipped");
                break;
            }
            // On a screen 960 pixels high, an "sy" of 900 becomes 60 from the bottom.
            at = {line.screen.x, float(h) - line.screen.y};
            Engine::Input::QueueFingerDown(0, at);
            Engine::Input::QueueFingerUp(0, at);
            break;
        }
        case T::Back:
            Engine::Input::QueueKeyDown(Engine::KeyCode::Escape);
            Engine::Input::QueueKeyUp(Engine::KeyCode::Escape);
            break;
        case T::Background:
            state("background");
            Engine::Application::SetFocused(false);
            Engine::Application::SetInBackground(true);
            break;
        case T::Foreground:
            state("foreground");
            Engine::Application::SetInBackground(false);
            Engine::Application::SetFocused(true);
            break;
        case T::Offline:
        case T::Online: {
            state(line.type == T::Offline ? "offline" : "online");
            Engine::PlatformOverrides device;
            device.offline = line.type == T::Offline;
            device.Apply();
            break;
        }
    }
}

}  // namespace App
