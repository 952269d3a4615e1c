/*
 * Runs the game in a window from opening to teardown, timing each start-up stage on the way. Each
 * pass of the loop drains SDL's events, steps the runtime, updates the sound, then draws and
 * presents unless the window is hidden, and finally waits for the next frame. The timings gather
 * in m_figures, which Run resets at its start and summarises in the log at its end. Other threads
 * reach the loop through one atomic, the pending pulse strength, which the next drawn frame takes.
 */
#include "engine/sdl/WindowLoop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace Engine::Sdl {
namespace {

// Frames per second while minimised: enough for timers and network callbacks.
constexpr int kHiddenRate = 10;

}  // namespace

double WindowLoop::MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: start time in clock ticks after boot. The command name
    // (field 2) may hold spaces, so fields are counted after its closing parenthesis.
    std::ifstream in("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    // Skips fields 3 to 21, so that the next read yields field 22.
    for (int i = 3; i < 22 && fields >> f; ++i) {
    }
    unsigned long long start = 0;
    if (!(fields >> start)) return -1;
    long ticks = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - double(start) * 1000.0 / double(ticks);
}

WindowLoop::WindowLoop() : m_audio(std::make_shared<SdlAudioDevice>()) {}

WindowLoop::~WindowLoop() = default;

void WindowLoop::Pulse(float strength) {
    // A later pulse replaces one still waiting; zero or a negative strength leaves the waiting one
    // in place.
    if (strength > 0) m_pulse.store(strength);
}

int WindowLoop::Run(const WindowConfig& config, const LoopOptions& options,
                    const std::function<void()>& loadFirstScene) {
    m_figures = {};
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    Clock::time_point mark = Clock::now();
    // These returns come before the sound device and the URL opener are installed, so they have
    // nothing of that to undo.
    switch (m_window.Open(config)) {
        case SdlWindow::OpenResult::NoDisplay: return kExitNoDisplay;
        case SdlWindow::OpenResult::Failed: return kExitFailed;
        case SdlWindow::OpenResult::Ok: break;
    }
    m_input.SetWindow(m_window.window());
    m_figures.windowMs = since(mark);
    mark = Clock::now();
    // The device becomes current before the first scene loads, so that loading code can already
    // find it.
    AudioDevice::SetCurrent(m_audio);
    m_figures.soundMs = since(mark);
    Application::SetURLOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning("Couldn't open " + url + ": " + SDL_GetError());
    });

    mark = Clock::now();
    if (loadFirstScene) loadFirstScene();
    m_figures.firstSceneMs = since(mark);

    // With neither a frame count nor a screenshot frame, the picture is the last frame drawn
    // before the game quits (the back key, or the window closed from the game).
    const bool shotOnQuit = !options.screenshotPath.empty() && options.screenshotAfterFrames <= 0 && options.frames <= 0;
    // The number of the frame to save, or -1, which no frame number matches. With a path, frames =
    // 120 and no explicit screenshot frame, it is 120.
    const int64_t shotAt = options.screenshotPath.empty() || shotOnQuit
                               ? -1
                               : (options.screenshotAfterFrames > 0 ? options.screenshotAfterFrames
                                                                    : std::max<int64_t>(options.frames, 1));
    Runtime& rt = Runtime::Get();
    Clock::time_point firstFrame{}, lastReport{};
    int64_t reportFrames = 0;
    int result = kExitOk;

    Clock::time_point lastStart{};
    while (!Application::IsQuitRequested()) {
        const Clock::time_point frameStart = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (m_window.HandleEvent(e)) {
                // Releases of held keys may go to another window once focus is lost, so input in
                // progress is cancelled here.
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_input.CancelAll();
                continue;
            }
            m_input.Handle(e);
        }
        // A quit raised by an event ends the loop without another step. One raised during the step
        // still lets a visible window draw and present that frame.
        if (Application::IsQuitRequested()) break;

        // Chosen anew each frame, so a change of display, target or visibility takes effect at
        // once. The same rate must reach both NextDelta and WaitForNextFrame.
        const int rate = m_window.hidden() ? kHiddenRate
                                           : FramePacer::PacedRate(m_window.refreshRate(),
                                                                   Application::targetFrameRate(), options.fpsCap);
        m_figures.pace = rate;
        const Clock::time_point stepStart = Clock::now();
        rt.Step(m_pacer.NextDelta(rate));
        m_audio->Update();
        if (m_figures.frames == 0) m_figures.firstStepMs = since(stepStart);
        ++m_figures.frames;

        if (!m_window.hidden()) {
            // Reading and clearing in one atomic operation keeps a pulse stored at the same moment
            // from being lost. While the window is hidden, the pulse stays pending.
            float pulse = m_pulse.exchange(0);
            if (pulse > 0 && m_window.frame()) m_window.frame()->Pulse(pulse);
            m_window.Draw();
            // The picture is read after drawing and before presenting, because SDL does not keep
            // the back buffer's content valid after a present. A failed save changes the exit code
            // but does not stop the loop.
            const bool shootNow = m_figures.frames == shotAt || (shotOnQuit && Application::IsQuitRequested());
            if (shootNow && !m_window.SaveScreenshot(options.screenshotPath)) result = kExitFailed;
            m_window.Present();
            ++m_figures.framesDrawn;
            Clock::time_point now = Clock::now();
            const double workMs = std::chrono::duration<double, std::milli>(now - frameStart).count();
            if (m_figures.framesDrawn == 1) {
                firstFrame = lastReport = now;
                m_figures.firstFrameMs = MillisecondsSinceProcessStart();
                m_figures.firstDrawMs = workMs;
                // What remains of the total after the measured stages: 900 ms less 120, 30, 400
                // and 50 leaves 300 ms before the window.
                const double before = m_figures.firstFrameMs - m_figures.windowMs - m_figures.soundMs -
                                      m_figures.firstSceneMs - m_figures.firstDrawMs;
                char line[320];
                std::snprintf(line, sizeof line,
                              "Window: first frame on screen %.0f ms after the process started (before the window "
                              "%.0f ms, window %.0f ms, sound %.0f ms, first scene %.0f ms, first frame %.0f ms: its "
                              "step %.0f ms, drawing %.0f ms)",
                              m_figures.firstFrameMs, before, m_figures.windowMs, m_figures.soundMs,
                              m_figures.firstSceneMs, m_figures.firstDrawMs, m_figures.firstStepMs,
                              m_figures.firstDrawMs - m_figures.firstStepMs);
                Debug::Log(line);
            } else {
                // The first frame pays for start-up work (textures, glyphs); it is reported above.
                m_figures.work.Add(workMs);
                // lastStart moves only with drawn frames, so time spent hidden shows up as one
                // long interval.
                m_figures.intervals.Add(std::chrono::duration<double, std::milli>(frameStart - lastStart).count());
            }
            lastStart = frameStart;
            m_figures.seconds = std::chrono::duration<double>(now - firstFrame).count();
            ++reportFrames;
            double since = std::chrono::duration<double>(now - lastReport).count();
            // Divides by the time that really passed, not by two seconds: 121 frames in 2.016 s
            // are logged as 60.0.
            if (options.logFrameRate && since >= 2.0) {
                char line[96];
                std::snprintf(line, sizeof line, "Window: %.1f frames per second", double(reportFrames) / since);
                Debug::Log(line);
                lastReport = now;
                reportFrames = 0;
            }
        }
        // Called before the frame limit is checked, so the last frame is reported too.
        if (options.afterFrame) options.afterFrame(m_figures.frames);
        if (options.frames > 0 && m_figures.frames >= options.frames) break;
        m_pacer.WaitForNextFrame(rate);
    }

    // The first drawn frame is not in these statistics, so a run that draws just one logs no
    // summary.
    if (m_figures.work.count() > 0) {
        char line[400];
        // The max keeps a pace of 0 from dividing by zero. At 60 frames per second the period is
        // 16.7 ms, and intervals are summarised against 25 ms.
        const double period = 1000.0 / double(std::max(m_figures.pace, 1));
        std::snprintf(line, sizeof line,
                      "Window: %lld frames drawn in %.1f s, paced at %d per second (display %d Hz, target %d, cap %d); "
                      "frame work %s; between frames %s",
                      static_cast<long long>(m_figures.framesDrawn), m_figures.seconds, m_figures.pace,
                      m_window.refreshRate(), Application::targetFrameRate(), options.fpsCap,
                      m_figures.work.Summary(1000.0 / 60.0).c_str(), m_figures.intervals.Summary(period * 1.5).c_str());
        Debug::Log(line);
    }
    Application::SetURLOpener(nullptr);
    // A different device made current in the meantime is left in place.
    if (AudioDevice::Current() == m_audio.get() || !AudioDevice::Current()) AudioDevice::SetCurrent(nullptr);
    m_audio->Close();
    m_window.Close();
    return result;
}

}  // namespace Engine::Sdl
