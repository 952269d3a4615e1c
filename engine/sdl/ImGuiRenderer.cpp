/*
 * Draws ImGui's finished draw lists through SDL's geometry call, using the font atlas as the
 * texture for every command. EnsureFontTexture uploads the atlas when the renderer or the atlas
 * version changes; Draw then sends the commands in list order, each under its own clip rectangle.
 * The renderer's scale and clip are put back at the end, so later drawing is unaffected.
 */
#include "engine/sdl/ImGuiRenderer.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "engine/imgui/ImGuiLayer.h"
#include "engine/log/Debug.h"

namespace Engine::Sdl {

ImGuiRenderer::~ImGuiRenderer() {
    // SDL frees a renderer's textures along with it, so this object has to be destroyed before its
    // renderer.
    if (m_font) SDL_DestroyTexture(m_font);
}

bool ImGuiRenderer::EnsureFontTexture(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    uint64_t version = 0;
    const unsigned char* pixels = ImGuiLayer::fontPixels(w, h, version);
    if (!pixels || w <= 0 || h <= 0) return false;
    if (m_font && m_renderer == renderer && m_fontVersion == version) return true;
    if (m_font) SDL_DestroyTexture(m_font);
    m_font = nullptr;
    m_renderer = renderer;
    m_fontVersion = version;
    // ImGui's RGBA bytes are ABGR8888 in SDL's packed-pixel naming on a little-endian machine.
    m_font = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!m_font || SDL_UpdateTexture(m_font, nullptr, pixels, w * 4) != 0) {
        // With m_font left null, each later Draw tries again, but the flag keeps the log to one
        // line.
        if (!m_failed)
            Debug::LogError(std::string("Immediate-mode interface: the font texture couldn't be made (") +
                            SDL_GetError() + "); the interface is not drawn");
        m_failed = true;
        if (m_font) SDL_DestroyTexture(m_font);
        m_font = nullptr;
        return false;
    }
    SDL_SetTextureBlendMode(m_font, SDL_BLENDMODE_BLEND);
    return true;
}

size_t ImGuiRenderer::Draw(SDL_Renderer* renderer, float scaleX, float scaleY) {
    ImDrawData* data = ImGuiLayer::drawData();
    if (!data || data->CmdListsCount == 0 || data->TotalVtxCount == 0) return 0;
    if (!EnsureFontTexture(renderer)) return 0;

    float oldScaleX = 1, oldScaleY = 1;
    SDL_RenderGetScale(renderer, &oldScaleX, &oldScaleY);
    SDL_Rect oldClip;
    SDL_RenderGetClipRect(renderer, &oldClip);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderSetScale(renderer, scaleX, scaleY);

    size_t triangles = 0;
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;  // the engine's drawers send none
            // ClipRect holds two corners, not a size. Rounding outward keeps partly covered
            // pixels: 10.4 to 20.2 becomes 10 to 21, a width of 11.
            const float x0 = std::floor(cmd.ClipRect.x - origin.x), y0 = std::floor(cmd.ClipRect.y - origin.y);
            const float x1 = std::ceil(cmd.ClipRect.z - origin.x), y1 = std::ceil(cmd.ClipRect.w - origin.y);
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            SDL_Rect clip{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
            SDL_RenderSetClipRect(renderer, &clip);
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            // A command doesn't say how many vertices it uses, so SDL gets all from its offset to
            // the end of the list. Its indices count from that offset.
            const int count = list->VtxBuffer.Size - int(cmd.VtxOffset);
            // SDL reads position, colour and texture coordinates straight from ImGui's interleaved
            // vertices by stride, so nothing is copied into SDL_Vertex first. Passing the index
            // size lets ImDrawIdx be 16 or 32 bits.
            SDL_RenderGeometryRaw(renderer, m_font, &first->pos.x, int(sizeof(ImDrawVert)),
                                  reinterpret_cast<const SDL_Color*>(&first->col), int(sizeof(ImDrawVert)), &first->uv.x,
                                  int(sizeof(ImDrawVert)), count, indices + cmd.IdxOffset, int(cmd.ElemCount),
                                  int(sizeof(ImDrawIdx)));
            triangles += cmd.ElemCount / 3;
        }
    }

    // Scale goes back before the clip, because SDL interprets clip rectangles in the current scale
    // and the old one was read under the old scale.
    SDL_RenderSetScale(renderer, oldScaleX, oldScaleY);
    SDL_RenderSetClipRect(renderer, hadClip ? &oldClip : nullptr);
    return triangles;
}

}  // namespace Engine::Sdl
