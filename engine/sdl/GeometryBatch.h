#pragma once
#include <SDL.h>

#include <vector>

#include "engine/math/Color.h"

namespace Engine::Sdl {

// Bytes of a colour for SDL, each channel clamped to 0..1 (NaN reads as 0).
SDL_Color ToSdlColor(const Color& c);
// Component-wise product, the way tints and material colours combine.
inline Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Triangles on their way to SDL_RenderGeometry, in renderer pixels (origin top-left, y down).
// Consecutive draws with the same texture go out in one call; a change of texture or target
// sends what is queued first, so the order of drawing is kept. The buffers keep their capacity
// from frame to frame: once they have grown to a scene's size, drawing allocates nothing.
class GeometryBatch {
public:
    void Begin(SDL_Renderer* renderer);
    // Sends the queued triangles. Call before anything that draws past the batch (copies,
    // target changes) and at the end of a frame.
    void Flush();

    // Selects the texture of the triangles that follow (nullptr: plain colour). Untextured
    // triangles are blended unless UseOpaque says they cover what is below completely.
    void UseTexture(SDL_Texture* texture);
    // Plain-colour triangles that follow, all of full alpha, are copied rather than blended:
    // several times faster in the software renderer. Selects no texture.
    void UseOpaque();

    // Adds a vertex, returning its index for AddTriangle.
    int AddVertex(float x, float y, SDL_Color color, float u = 0, float v = 0) {
        m_vertices.push_back(SDL_Vertex{{x, y}, color, {u, v}});
        return int(m_vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) {
        m_indices.push_back(a);
        m_indices.push_back(b);
        m_indices.push_back(c);
    }
    // A quad of corners a, b, c, d in order around it.
    void AddQuad(int a, int b, int c, int d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
    // An axis-aligned rectangle of one colour, with texture coordinates u0..u1, v0..v1.
    void AddRect(float x0, float y0, float x1, float y1, SDL_Color color, float u0 = 0, float v0 = 0, float u1 = 1,
                 float v1 = 1);

    // Room for `vertices` more vertices and `indices` more indices without a flush inside.
    void Reserve(size_t vertices, size_t indices);
    // Direct access for bulk writers (meshes): resize, then fill.
    std::vector<SDL_Vertex>& vertices() { return m_vertices; }
    std::vector<int>& indices() { return m_indices; }

    // Triangles sent since Begin (for the benchmark's figures).
    size_t trianglesSent() const { return m_trianglesSent; }
    int callsSent() const { return m_calls; }

private:
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    bool m_opaque = false;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    size_t m_trianglesSent = 0;
    int m_calls = 0;
};

}  // namespace Engine::Sdl
