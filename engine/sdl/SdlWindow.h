#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/sdl/FrameRenderer.h"

namespace Engine::Sdl {

struct WindowConfig {
    std::string title = "Strokewise";
    int width = 540;  // window size at start (portrait phone)
    int height = 960;
    // Shapes the window may be resized to (width / height); a resize outside is pulled back.
    float minAspect = 0.45f;
    float maxAspect = 0.75f;
    // Edges are smoothed by feathering; 2 draws the world at twice the size instead.
    int supersample = 1;
    // SDL render driver to ask for ("opengl", "software"...); empty: SDL's choice.
    std::string renderDriver;
    // Accept SDL's dummy and offscreen video drivers as a display (tests). Normally they mean
    // that there is no screen to show a window on.
    bool allowHeadlessDriver = false;
};

// The game's window: a resizable portrait window with a renderer, its size kept in Screen,
// the picture drawn by a FrameRenderer. Window events become the application's states:
// minimised or hidden is the background, restored or shown the foreground, focus is focus,
// and closing asks the application to quit.
class SdlWindow {
public:
    enum class OpenResult { Ok, NoDisplay, Failed };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // NoDisplay when there is no screen to open a window on (no video driver could start, or
    // only a headless one); Failed for other errors. Logs either way.
    OpenResult Open(const WindowConfig& config);
    void Close();
    bool isOpen() const { return m_window != nullptr; }

    // Handles window and quit events; false for anything else.
    bool HandleEvent(const SDL_Event& event);
    // Copies the renderer's output size into Screen.
    void SyncScreen();
    // Minimised or hidden: nothing to draw.
    bool hidden() const { return m_hidden; }
    // The refresh rate of the display the window is on, in Hz (0 when SDL does not know it);
    // read at open and again when the window moves to another display.
    int refreshRate() const { return m_refreshRate; }

    // Draws the frame (not presented yet).
    void Draw();
    void Present();
    // The picture drawn last and not presented yet, as PNG.
    bool SaveScreenshot(const std::string& path);

    SDL_Window* window() const { return m_window; }
    SDL_Renderer* renderer() const { return m_renderer; }
    FrameRenderer* frame() { return m_frame.get(); }
    const std::string& rendererName() const { return m_rendererName; }
    const std::string& videoDriver() const { return m_videoDriver; }

    // The size a resize to w x h is pulled back to so that min <= w / h <= max: the side the
    // user changed more is kept. `prevW/prevH` is the size before the resize.
    static void ClampToAspect(int& w, int& h, int prevW, int prevH, float minAspect, float maxAspect);

private:
    void OnResized(int w, int h);
    void ReadRefreshRate();

    WindowConfig m_config;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<FrameRenderer> m_frame;
    bool m_videoStarted = false;
    bool m_hidden = false;
    int m_width = 0, m_height = 0;
    int m_refreshRate = 0;
    std::string m_rendererName, m_videoDriver;
};

}  // namespace Engine::Sdl
