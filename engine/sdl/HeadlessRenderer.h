#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine::Sdl {

class FrameRenderer;

// A pixel as stored: red, green, blue, alpha.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

// Draws the world with no window and no display: SDL's software renderer onto a surface of
// the engine's screen size, the same picture the window shows. Runs need no video driver at
// all (SDL_VIDEODRIVER=dummy is fine too).
//
// A headless run either attaches it (the frame is drawn at the render step of every frame) or
// calls Render() when it wants a picture, then saves it as PNG or reads pixels back.
class HeadlessRenderer {
public:
    HeadlessRenderer();
    // Onto a surface of the given SDL pixel format (a window's framebuffer has no alpha, for
    // one); the default is 32-bit ARGB.
    explicit HeadlessRenderer(uint32_t pixelFormat);
    ~HeadlessRenderer();
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // False when the surface or the renderer could not be made (logged).
    bool ready() const { return m_renderer != nullptr; }

    // Draws at the render step of every frame of the current world (after everything else of
    // the frame). Detach, Runtime::Reset or destruction end it.
    void Attach(int order = 1000);
    void Detach();
    bool attached() const;

    // Draws the world as it is now. The surface follows Screen's size.
    void Render();
    int framesDrawn() const { return m_framesDrawn; }

    // The last drawn picture as a PNG file. False (with a log line) when nothing was drawn yet
    // or the file could not be written.
    bool SaveScreenshot(const std::string& path) const;

    // A pixel of the last picture in the engine's screen coordinates (origin bottom-left, y
    // up); transparent black outside it.
    Rgba8 PixelAt(int x, int y) const;
    int width() const;
    int height() const;

    FrameRenderer* frame() { return m_frame.get(); }
    SDL_Surface* surface() const { return m_surface; }

private:
    void Create(int width, int height);
    void Destroy();

    uint32_t m_format;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<FrameRenderer> m_frame;
    int m_supersample = 1;
    bool m_feathering = true;
    int m_framesDrawn = 0;
    int m_hook = 0;
    std::weak_ptr<int> m_hookToken;
};

// Saves a surface as PNG; false (with a log line naming the file) on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path);

}  // namespace Engine::Sdl
