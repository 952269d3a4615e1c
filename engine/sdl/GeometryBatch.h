#pragma once
#include <SDL.h>

#include <cstdint>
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
//
// Recording: between BeginRecording and EndRecording nothing reaches the renderer. Each call
// the batch would send (a run of triangles, a rectangle fill, a texture copy) is kept instead,
// with its own vertices, so that a frame can look at what it is about to draw (where, and
// whether it is what the last frame drew) before choosing the order it goes out in: Replay
// sends any range of the kept calls, exactly as they would have been sent.
class GeometryBatch {
public:
    void Begin(SDL_Renderer* renderer);
    // Sends the queued triangles (or, recording, keeps them as a call). Call before anything
    // that draws past the batch (copies, target changes) and at the end of a frame.
    void Flush();

    // An opaque rectangle filled by the renderer's rectangle fill (not blended), and a copy of
    // part of a texture at the opacity color.a (the texture being of the colour's rgb, for the
    // digest); in the order of drawing, like triangles.
    void Fill(const SDL_Rect& rect, SDL_Color color);
    void Copy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& destination, SDL_Color color);

    void BeginRecording();
    // Forgets the recorded calls and goes back to sending. Counters keep running.
    void EndRecording();
    bool recording() const { return m_recording; }
    // Calls recorded so far; the calls of one drawn thing are those recorded between two
    // readings of this (with a Flush before the second).
    size_t recordedCalls() const { return m_calls.size(); }
    // Sends recorded calls [first, last) to the renderer's current target.
    void Replay(size_t first, size_t last);
    // Everything the calls [first, last) touch, in renderer pixels; w = 0 when they touch
    // nothing.
    SDL_FRect BoundsOf(size_t first, size_t last) const;
    // A digest of the calls [first, last): two digests are equal when the calls are (their
    // kinds, textures, blending, vertices and indices), folded into `seed`.
    uint64_t DigestOf(size_t first, size_t last, uint64_t seed) const;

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
    int callsSent() const { return m_callsSent; }

private:
    struct Call {
        enum class Kind : uint8_t { Triangles, Fill, Copy } kind = Kind::Triangles;
        bool opaque = false;
        SDL_Color color{0, 0, 0, 0};  // Fill: its colour; Copy: the texture's, alpha the opacity
        SDL_Texture* texture = nullptr;
        size_t firstVertex = 0, vertexCount = 0;  // Triangles: its vertices; indices count from
        size_t firstIndex = 0, indexCount = 0;    // the call's first vertex
        SDL_Rect source{0, 0, 0, 0}, destination{0, 0, 0, 0};  // Fill, Copy
    };
    void Send(const Call& call);

    SDL_Renderer* m_renderer = nullptr;
    bool m_recording = false;
    size_t m_callVertex = 0, m_callIndex = 0;  // where the call being queued starts
    std::vector<Call> m_calls;
    SDL_Texture* m_texture = nullptr;
    bool m_opaque = false;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    size_t m_trianglesSent = 0;
    int m_callsSent = 0;
};

}  // namespace Engine::Sdl
