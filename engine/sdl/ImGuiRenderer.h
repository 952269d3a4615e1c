#pragma once
#include <SDL.h>

#include <cstdint>

namespace Engine::Sdl {

// Draws the immediate-mode interface's draw lists (engine/imgui) onto an SDL renderer, over
// everything else of the frame: one SDL_RenderGeometryRaw call per draw command, clipped to the
// command's rectangle, with the font atlas as the one texture. Positions are engine screen
// pixels (top-left origin) stretched onto the renderer's output like the rest of the frame.
//
// Owned by the frame renderer of one SDL renderer; the texture lives and dies with it. Draws
// nothing, and touches nothing, in a frame without immediate-mode draw data. Main thread only.
class ImGuiRenderer {
public:
    ImGuiRenderer() = default;
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    // `scaleX`, `scaleY`: output pixels per engine screen pixel. Returns the triangles drawn.
    size_t Draw(SDL_Renderer* renderer, float scaleX, float scaleY);

private:
    bool EnsureFontTexture(SDL_Renderer* renderer);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_font = nullptr;
    uint64_t m_fontVersion = 0;
    bool m_failed = false;
};

}  // namespace Engine::Sdl
