#pragma once
#include <chrono>

namespace Engine::Sdl {

// The real clock of the window's frame loop: measures each frame's real delta for
// Runtime::Step and sleeps until the next frame is due at the target rate.
//
// Deltas are clamped to kMaxDelta, so a stall (a dragged window, a debugger, a slow disk)
// does not jump game time and tunnel the finger through the level. A loop that falls more
// than a frame behind starts counting afresh instead of rushing frames to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kMaxDelta = 0.1;
    static constexpr int kDefaultFrameRate = 60;

    // The frame rate to aim at for Application::targetFrameRate (-1 or 0: the default).
    static int TargetRate(int applicationTarget) { return applicationTarget > 0 ? applicationTarget : kDefaultFrameRate; }
    // The pace of a window, as a phone paces its screen: at most the display's refresh rate
    // (`displayHz`, 0 when unknown: 60), and at most the application's target frame rate when
    // it sets one (a target above the display's rate is not a reason to draw frames nobody
    // sees). `cap` > 0 overrides both, for measurements.
    static int PacedRate(int displayHz, int applicationTarget, int cap) {
        if (cap > 0) return cap;
        const int display = displayHz > 0 ? displayHz : kDefaultFrameRate;
        return applicationTarget > 0 && applicationTarget < display ? applicationTarget : display;
    }
    static double Clamp(double delta) { return delta > kMaxDelta ? kMaxDelta : (delta > 0 ? delta : 0.0); }

    // Seconds since the previous call (clamped); the first call returns one frame at `rate`.
    double NextDelta(int rate);
    // Sleeps until the next frame of `rate` per second is due.
    void WaitForNextFrame(int rate);

private:
    bool m_started = false;
    Clock::time_point m_last;
    bool m_hasDeadline = false;
    Clock::time_point m_deadline;
};

}  // namespace Engine::Sdl
