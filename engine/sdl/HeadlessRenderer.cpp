/*
 * Owns a surface, an SDL software renderer on it and a FrameRenderer, built in that order by
 * Create and released in reverse by Destroy. Render rebuilds all three when the screen size
 * changes, then draws and flushes, so SaveScreenshot and PixelAt can read the surface's memory
 * directly. Attach has a render-phase hook call Render, and a weak token tells whether that hook
 * still exists.
 */
#include "engine/sdl/HeadlessRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/FrameRenderer.h"

namespace Engine::Sdl {

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) {
        Debug::LogError("Screenshot " + path + ": nothing has been drawn yet");
        return false;
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        Debug::LogError("Screenshot " + path + " couldn't be written: " + IMG_GetError());
        return false;
    }
    Debug::Log("Screenshot saved: " + path);
    return true;
}

HeadlessRenderer::HeadlessRenderer() : HeadlessRenderer(SDL_PIXELFORMAT_ARGB8888) {}

HeadlessRenderer::HeadlessRenderer(uint32_t pixelFormat) : m_format(pixelFormat) {
    Create(Screen::width(), Screen::height());
}

HeadlessRenderer::~HeadlessRenderer() {
    // The hook captures this object, so it has to go before the object does.
    Detach();
    Destroy();
}

void HeadlessRenderer::Create(int width, int height) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, m_format);
    if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    // Catches a failure of either step, as m_renderer is null on entry. Leaving m_surface null as
    // well makes the next Render try again.
    if (!m_renderer) {
        Debug::LogError(std::string("Headless renderer couldn't start: ") + SDL_GetError());
        if (m_surface) SDL_FreeSurface(m_surface);
        m_surface = nullptr;
        return;
    }
    m_frame = std::make_unique<FrameRenderer>(m_renderer, m_surface->format->format);
    m_frame->SetSupersample(m_supersample);
    m_frame->SetFeathering(m_feathering);
}

void HeadlessRenderer::Destroy() {
    m_frame.reset();  // its textures belong to the renderer
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    m_renderer = nullptr;
    m_surface = nullptr;
}

void HeadlessRenderer::Attach(int order) {
    Detach();
    // The hook's lambda holds the token and this object keeps a weak reference. Once Attach
    // returns, the token lives just as long as the hook, which is what attached() and Detach test.
    auto token = std::make_shared<int>(0);
    m_hookToken = token;
    m_hook = Runtime::Get().AddPhaseHook(
        FramePhase::Render, [this, token] { Render(); }, order);
}

void HeadlessRenderer::Detach() {
    // A world that was reset has dropped the hook (and its token) already; its id may belong
    // to someone else's hook by now.
    if (!m_hookToken.expired()) Runtime::Get().RemovePhaseHook(m_hook);
    m_hookToken.reset();
    m_hook = 0;
}

bool HeadlessRenderer::attached() const { return !m_hookToken.expired(); }

void HeadlessRenderer::Render() {
    const int w = Screen::width(), h = Screen::height();
    if (m_surface && (m_surface->w != w || m_surface->h != h)) {
        if (m_frame) {
            // A new surface needs a new renderer; its settings carry over.
            m_supersample = m_frame->supersample();
            m_feathering = m_frame->feathering();
        }
        Destroy();
    }
    if (!m_surface) Create(w, h);
    if (!m_frame) return;
    m_frame->Draw();
    // SDL queues drawing commands; without the flush, code reading the surface directly could see
    // an unfinished picture.
    SDL_RenderFlush(m_renderer);
    ++m_framesDrawn;
}

bool HeadlessRenderer::SaveScreenshot(const std::string& path) const {
    // A surface exists from construction on, so the frame count decides whether it holds a
    // picture; null makes the save log and fail.
    return SaveSurfacePng(m_framesDrawn > 0 ? m_surface : nullptr, path);
}

int HeadlessRenderer::width() const { return m_surface ? m_surface->w : 0; }
int HeadlessRenderer::height() const { return m_surface ? m_surface->h : 0; }

Rgba8 HeadlessRenderer::PixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {};
    // Surface rows run from the top while y runs upward: at height 720, y = 0 is row 719. Rows are
    // stepped by pitch, as they may be padded.
    const int row = m_surface->h - 1 - y;
    const auto* p = static_cast<const uint8_t*>(m_surface->pixels) + size_t(row) * size_t(m_surface->pitch);
    // Reads four bytes per pixel, so the chosen format must be a 32-bit one.
    uint32_t v = reinterpret_cast<const uint32_t*>(p)[x];
    Rgba8 out;
    SDL_GetRGBA(v, m_surface->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

}  // namespace Engine::Sdl
