#include "engine/sdl/GeometryBatch.h"

#include <algorithm>
#include <cmath>

namespace Engine::Sdl {
namespace {

Uint8 ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return Uint8(std::lround(v * 255.0f));
}

}  // namespace

SDL_Color ToSdlColor(const Color& c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

void GeometryBatch::Begin(SDL_Renderer* renderer) {
    m_renderer = renderer;
    m_texture = nullptr;
    m_opaque = false;
    m_vertices.clear();
    m_indices.clear();
    m_trianglesSent = 0;
    m_calls = 0;
}

void GeometryBatch::Flush() {
    if (m_renderer && !m_indices.empty()) {
        if (!m_texture) SDL_SetRenderDrawBlendMode(m_renderer, m_opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                           int(m_indices.size()));
        m_trianglesSent += m_indices.size() / 3;
        ++m_calls;
    }
    m_vertices.clear();
    m_indices.clear();
}

void GeometryBatch::UseTexture(SDL_Texture* texture) {
    if (texture == m_texture && !m_opaque) return;
    Flush();
    m_texture = texture;
    m_opaque = false;
}

void GeometryBatch::UseOpaque() {
    if (!m_texture && m_opaque) return;
    Flush();
    m_texture = nullptr;
    m_opaque = true;
}

void GeometryBatch::AddRect(float x0, float y0, float x1, float y1, SDL_Color color, float u0, float v0, float u1,
                            float v1) {
    int a = AddVertex(x0, y0, color, u0, v0);
    int b = AddVertex(x1, y0, color, u1, v0);
    int c = AddVertex(x1, y1, color, u1, v1);
    int d = AddVertex(x0, y1, color, u0, v1);
    AddQuad(a, b, c, d);
}

void GeometryBatch::Reserve(size_t vertices, size_t indices) {
    // Geometric growth, as push_back would do: exact reservations would copy over and over.
    if (m_vertices.capacity() < m_vertices.size() + vertices)
        m_vertices.reserve(std::max(m_vertices.size() + vertices, m_vertices.capacity() * 2));
    if (m_indices.capacity() < m_indices.size() + indices)
        m_indices.reserve(std::max(m_indices.size() + indices, m_indices.capacity() * 2));
}

}  // namespace Engine::Sdl
