#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/sdl/FramePacer.h"
#include "engine/sdl/FrameTimes.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlWindow.h"

namespace Engine::Sdl {

struct LoopOptions {
    // Stop after this many frames; -1 runs until the window is closed (or Application::Quit).
    int64_t frames = -1;
    // Save the picture of frame number `screenshotAfterFrames` (counted from 1) as PNG;
    // -1 takes `frames`.
    std::string screenshotPath;
    int64_t screenshotAfterFrames = -1;
    // Log the frame rate every two seconds.
    bool logFrameRate = false;
    // Frames per second to pace at, overriding the display's rate and the application's
    // target (0: the display's rate, at most the target; see FramePacer::PacedRate).
    int fpsCap = 0;
    // Called after each frame (drawn or not) with the number of frames run so far.
    std::function<void(int64_t frames)> afterFrame;
};

// The windowed program's frame loop: opens the window and the speakers, builds the first
// scene, then per frame handles SDL's events (input, window states, quit), steps the world by
// the real time that passed (FramePacer), draws, presents and sleeps until the next frame is
// due. It paces itself as a phone's screen does: at the display's refresh rate (60 Hz when SDL
// does not know it), or slower when the application's target frame rate is lower; a higher
// target does not make it draw more often. Minimised, it stops drawing and steps at a few frames
// per second. On exit it logs how long frames took (the work of a frame, and the time between
// frames); the console shows it with --verbose.
class WindowLoop {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    // No display: the caller may run headless instead.
    static constexpr int kExitNoDisplay = 3;

    WindowLoop();
    ~WindowLoop();

    int Run(const WindowConfig& config, const LoopOptions& options, const std::function<void()>& loadFirstScene);

    // A brief pulse of the picture (haptics); any thread.
    void Pulse(float strength = 1.0f);

    struct Figures {
        int64_t frames = 0;          // frames run
        int64_t framesDrawn = 0;
        double seconds = 0;          // real time from the first frame to the last
        double firstFrameMs = -1;    // from process start to the first frame on screen
        double windowMs = 0, soundMs = 0, firstSceneMs = 0;  // what start-up spent on each
        double firstDrawMs = 0;      // the first frame's step, drawing and presenting
        double firstStepMs = 0;      // the first frame's step alone
        FrameTimes work;             // per drawn frame: events, step, drawing, presenting
        FrameTimes intervals;        // between the starts of consecutive drawn frames
        int pace = 0;                // frames per second paced at, last
    };
    const Figures& figures() const { return m_figures; }
    SdlWindow& window() { return m_window; }
    SdlInput& input() { return m_input; }
    const std::shared_ptr<SdlAudioDevice>& audio() const { return m_audio; }

    // Milliseconds since this process started (from the kernel's record of its start).
    static double MillisecondsSinceProcessStart();

private:
    SdlWindow m_window;
    SdlInput m_input;
    FramePacer m_pacer;
    std::shared_ptr<SdlAudioDevice> m_audio;
    std::atomic<float> m_pulse{0};
    Figures m_figures;
};

}  // namespace Engine::Sdl
