#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"

namespace Engine::Sdl {

SdlWindow::~SdlWindow() { Close(); }

void SdlWindow::ClampToAspect(int& w, int& h, int prevW, int prevH, float minAspect, float maxAspect) {
    if (w <= 0 || h <= 0) return;
    if (minAspect > maxAspect) std::swap(minAspect, maxAspect);
    float aspect = float(w) / float(h);
    if (aspect >= minAspect && aspect <= maxAspect) return;
    float target = std::clamp(aspect, minAspect, maxAspect);
    if (std::abs(w - prevW) >= std::abs(h - prevH))
        h = std::max(1, int(std::lround(float(w) / target)));
    else
        w = std::max(1, int(std::lround(float(h) * target)));
}

SdlWindow::OpenResult SdlWindow::Open(const WindowConfig& config) {
    Close();
    m_config = config;
    // The game reads no typed text, so X's table of compose sequences, which opening the input
    // method parses from the locale's files at every start (several milliseconds), is not needed.
    // A player's own setting is kept.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogWarning(std::string("Window: no display (") + SDL_GetError() + ")");
        return OpenResult::NoDisplay;
    }
    m_videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_videoDriver = driver ? driver : "";
    if (!config.allowHeadlessDriver && (m_videoDriver == "dummy" || m_videoDriver == "offscreen")) {
        Debug::LogWarning("Window: no display (video driver \"" + m_videoDriver + "\")");
        Close();
        return OpenResult::NoDisplay;
    }

    int w = std::max(config.width, 1), h = std::max(config.height, 1);
    ClampToAspect(w, h, w, 0, config.minAspect, config.maxAspect);
    m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Debug::LogWarning(std::string("Window: couldn't open a window (") + SDL_GetError() + ")");
        Close();
        return OpenResult::NoDisplay;
    }
    SDL_SetWindowMinimumSize(m_window, 180, 240);

    // SDL's software renderer straight onto the window's own framebuffer by default: a flat 2D
    // picture at phone size needs no GPU, and skipping the GL driver keeps start-up and memory
    // small (Mesa's CPU GL alone costs about 100 ms and 75 MB). SDL_RENDER_DRIVER in the
    // environment, or the config, picks another renderer.
    const std::string renderDriver = config.renderDriver.empty() ? "software" : config.renderDriver;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderDriver.c_str());
    if (renderDriver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // No vsync: the frame loop paces itself to the application's target frame rate.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        Debug::LogError(std::string("Window: couldn't make a renderer (") + SDL_GetError() + ")");
        Close();
        return OpenResult::Failed;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    m_rendererName = info.name ? info.name : "";
    m_frame = std::make_unique<FrameRenderer>(m_renderer);
    m_frame->SetSupersample(config.supersample);
    SDL_GetWindowSize(m_window, &m_width, &m_height);
    SyncScreen();
    ReadRefreshRate();
    Debug::Log("Window: " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " on " +
               m_videoDriver + ", renderer " + m_rendererName + (m_frame->supersample() > 1 ? ", 2x supersampling" : ""));
    return OpenResult::Ok;
}

void SdlWindow::Close() {
    m_frame.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
    m_hidden = false;
}

void SdlWindow::ReadRefreshRate() {
    SDL_DisplayMode mode{};
    int hz = 0;
    if (m_window && SDL_GetWindowDisplayMode(m_window, &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0 && m_window) {
        const int display = SDL_GetWindowDisplayIndex(m_window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
    }
    m_refreshRate = hz > 0 ? hz : 0;
}

void SdlWindow::SyncScreen() {
    if (!m_renderer) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) == 0 && w > 0 && h > 0 &&
        (w != Screen::width() || h != Screen::height()))
        Screen::SetResolution(w, h);
}

void SdlWindow::OnResized(int w, int h) {
    int cw = w, ch = h;
    ClampToAspect(cw, ch, m_width, m_height, m_config.minAspect, m_config.maxAspect);
    if (cw != w || ch != h) SDL_SetWindowSize(m_window, cw, ch);
    SDL_GetWindowSize(m_window, &m_width, &m_height);
    SyncScreen();
    ReadRefreshRate();
}

bool SdlWindow::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        Application::Quit();
        return true;
    }
    if (e.type != SDL_WINDOWEVENT || !m_window || e.window.windowID != SDL_GetWindowID(m_window)) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: OnResized(e.window.data1, e.window.data2); break;
        // The window only undoes the background state it caused: a full-screen ad that covers
        // the game keeps it in the background when the window is merely shown again.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!m_hidden) {
                m_hidden = true;
                Application::SetInBackground(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_hidden) {
                m_hidden = false;
                Application::SetInBackground(false);
            }
            SyncScreen();
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: ReadRefreshRate(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        default: break;
    }
    return true;
}

void SdlWindow::Draw() {
    if (m_frame) m_frame->Draw();
}

void SdlWindow::Present() {
    if (m_renderer) SDL_RenderPresent(m_renderer);
}

bool SdlWindow::SaveScreenshot(const std::string& path) {
    if (!m_renderer) return SaveSurfacePng(nullptr, path);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return SaveSurfacePng(nullptr, path);
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) Debug::LogError(std::string("Screenshot ") + path + ": couldn't read the picture (" + SDL_GetError() + ")");
    if (ok) {
        // The window's back buffer has no meaningful alpha; the picture is opaque.
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
            for (int x = 0; x < s->w; ++x) row[x] |= 0xFF000000u;
        }
    }
    ok = ok && SaveSurfacePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Engine::Sdl
