#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/sdl/FramePacer.h"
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
    // Called after each frame (drawn or not) with the number of frames run so far.
    std::function<void(int64_t frames)> afterFrame;
};

// The windowed program's frame loop: opens the window and the speakers, builds the first
// scene, then per frame handles SDL's events (input, window states, quit), steps the world by
// the real time that passed (FramePacer), draws, presents and sleeps to the target frame rate.
// Minimised, it stops drawing and steps at a few frames per second.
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
