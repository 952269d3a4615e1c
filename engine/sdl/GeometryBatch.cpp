/*
 * Collects triangles in one vertex array and one index array and cuts them into calls, each a run
 * that shares texture and blending. Flush closes the current run: Send passes it to SDL at once,
 * or a recording keeps it in m_calls. Fill, Copy and a change of texture or blending flush first,
 * which keeps the drawing order. Recorded calls point into the shared arrays by offset, so Replay,
 * BoundsOf and DigestOf need those arrays untouched until EndRecording clears them.
 */
#include "engine/sdl/GeometryBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine::Sdl {
namespace {

Uint8 ToByte(float v) {
    // The negated test also catches NaN, which fails any comparison. With both ends handled,
    // lround stays within a byte: 0.5 gives 127.5, which rounds to 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return Uint8(std::lround(v * 255.0f));
}

}  // namespace

SDL_Color ToSdlColor(const Color& c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Starts afresh without flushing: triangles still queued and calls still recorded are dropped, and
// a recording in progress ends.
void GeometryBatch::Begin(SDL_Renderer* renderer) {
    m_renderer = renderer;
    m_texture = nullptr;
    m_opaque = false;
    m_vertices.clear();
    m_indices.clear();
    m_calls.clear();
    m_recording = false;
    m_callVertex = m_callIndex = 0;
    m_trianglesSent = 0;
    m_callsSent = 0;
}

void GeometryBatch::Flush() {
    if (!m_recording) {
        if (m_renderer && !m_indices.empty()) {
            Call call;
            call.texture = m_texture;
            call.opaque = m_opaque;
            call.vertexCount = m_vertices.size();
            call.indexCount = m_indices.size();
            Send(call);
        }
        // Sent or not, the queue empties here, so vertex indices from before a flush are no longer
        // valid after it.
        m_vertices.clear();
        m_indices.clear();
        return;
    }
    // The call keeps its vertices where they are; its indices are made relative to its first
    // vertex, as a call of its own would have them.
    if (m_indices.size() > m_callIndex) {
        Call call;
        call.texture = m_texture;
        call.opaque = m_opaque;
        call.firstVertex = m_callVertex;
        call.vertexCount = m_vertices.size() - m_callVertex;
        call.firstIndex = m_callIndex;
        call.indexCount = m_indices.size() - m_callIndex;
        // AddVertex counts from the start of the whole array, while Send passes a pointer to the
        // call's first vertex. If the call starts at vertex 4, its indices 4, 5, 6 become 0, 1, 2.
        const int base = int(m_callVertex);
        for (size_t i = m_callIndex; i < m_indices.size(); ++i) m_indices[i] -= base;
        m_calls.push_back(call);
    }
    // The next call starts here even when no indices were queued, so vertices without triangles
    // stay in the array but belong to no call.
    m_callVertex = m_vertices.size();
    m_callIndex = m_indices.size();
}

void GeometryBatch::Send(const Call& call) {
    switch (call.kind) {
        case Call::Kind::Triangles:
            // The renderer's draw blend mode governs untextured geometry; a textured call uses the
            // blend mode set on its texture.
            if (!call.texture)
                SDL_SetRenderDrawBlendMode(m_renderer, call.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(m_renderer, call.texture, m_vertices.data() + call.firstVertex, int(call.vertexCount),
                               m_indices.data() + call.firstIndex, int(call.indexCount));
            m_trianglesSent += call.indexCount / 3;
            break;
        case Call::Kind::Fill:
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, call.color.r, call.color.g, call.color.b, 255);
            SDL_RenderFillRect(m_renderer, &call.destination);
            break;
        case Call::Kind::Copy:
            // The opacity stays set on the texture after the copy, so it is set anew for each one.
            // The colour's rgb does not affect what is drawn.
            SDL_SetTextureAlphaMod(call.texture, call.color.a);
            SDL_RenderCopy(m_renderer, call.texture, &call.source, &call.destination);
            break;
    }
    ++m_callsSent;
}

void GeometryBatch::Fill(const SDL_Rect& rect, SDL_Color color) {
    // Closes the queued run first, so triangles added earlier end up beneath the rectangle both
    // when sending and in the recorded order.
    Flush();
    Call call;
    call.kind = Call::Kind::Fill;
    call.color = color;
    call.destination = rect;
    if (m_recording)
        m_calls.push_back(call);
    else if (m_renderer)
        Send(call);
}

void GeometryBatch::Copy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& destination, SDL_Color color) {
    Flush();
    Call call;
    call.kind = Call::Kind::Copy;
    call.texture = texture;
    call.color = color;
    call.source = source;
    call.destination = destination;
    if (m_recording)
        m_calls.push_back(call);
    else if (m_renderer)
        Send(call);
}

void GeometryBatch::BeginRecording() {
    // Must come before the flag is set: triangles queued so far still go to the renderer instead
    // of being recorded and then cleared below.
    Flush();
    m_recording = true;
    m_calls.clear();
    m_vertices.clear();
    m_indices.clear();
    m_callVertex = m_callIndex = 0;
}

void GeometryBatch::EndRecording() {
    m_recording = false;
    // Triangles added since the last Flush go too, unsent; a caller that wants the recording drawn
    // replays it before this.
    m_calls.clear();
    m_vertices.clear();
    m_indices.clear();
    m_callVertex = m_callIndex = 0;
}

// Leaves the recording intact, so ranges can be sent in any order or repeatedly, and the counters
// rise each time. Triangles not yet flushed into a call are not included.
void GeometryBatch::Replay(size_t first, size_t last) {
    if (!m_renderer) return;
    last = std::min(last, m_calls.size());
    for (size_t i = first; i < last; ++i) Send(m_calls[i]);
}

SDL_FRect GeometryBatch::BoundsOf(size_t first, size_t last) const {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Marks whether a first box was seen, so that the zero starting values don't stretch the
    // bounds to the origin. Points from (10, 20) to (30, 40) give x 9, y 19 and a width and height
    // of 22 with the margin.
    bool any = false;
    auto add = [&](float ax, float ay, float bx, float by) {
        if (!any) {
            x0 = ax, y0 = ay, x1 = bx, y1 = by;
            any = true;
            return;
        }
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    };
    last = std::min(last, m_calls.size());
    for (size_t i = first; i < last; ++i) {
        const Call& c = m_calls[i];
        if (c.kind != Call::Kind::Triangles) {
            add(float(c.destination.x), float(c.destination.y), float(c.destination.x + c.destination.w),
                float(c.destination.y + c.destination.h));
            continue;
        }
        for (size_t v = c.firstVertex; v < c.firstVertex + c.vertexCount; ++v) {
            const SDL_FPoint p = m_vertices[v].position;
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                // Somewhere the renderer decides: everywhere, as far as anyone can tell.
                add(-1e9f, -1e9f, 1e9f, 1e9f);
                continue;
            }
            add(p.x, p.y, p.x, p.y);
        }
    }
    if (!any) return SDL_FRect{0, 0, 0, 0};
    // SDL rounds corners to whole pixels and takes pixels whose centres are covered: a pixel
    // of margin on every side holds everything it can touch.
    return SDL_FRect{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

uint64_t GeometryBatch::DigestOf(size_t first, size_t last, uint64_t seed) const {
    // Each step depends on the value so far, so the same calls in another order give a different
    // digest.
    uint64_t h = seed ^ 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    };
    auto bytes = [&mix](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            mix(w);
        }
        uint64_t tail = 0;
        if (i < n) std::memcpy(&tail, p + i, n - i);
        // The tail holds at most seven bytes, which leaves the top byte for the length on a
        // little-endian machine. A four-byte colour has no full word and is mixed as its bytes
        // with 4 on top.
        mix(tail ^ uint64_t(n) << 56);
    };
    last = std::min(last, m_calls.size());
    for (size_t i = first; i < last; ++i) {
        const Call& c = m_calls[i];
        mix(uint64_t(c.kind) | uint64_t(c.opaque) << 8);
        // The texture counts by its address, so digests are comparable only within one run of the
        // program.
        mix(uint64_t(reinterpret_cast<uintptr_t>(c.texture)));
        if (c.kind == Call::Kind::Triangles) {
            // Offsets into the shared arrays are left out and indices are relative to the call, so
            // the same drawing digests alike wherever it sits in the recording.
            mix(uint64_t(c.vertexCount) << 32 | uint64_t(c.indexCount));
            bytes(m_vertices.data() + c.firstVertex, c.vertexCount * sizeof(SDL_Vertex));
            bytes(m_indices.data() + c.firstIndex, c.indexCount * sizeof(int));
        } else {
            bytes(&c.color, sizeof c.color);
            bytes(&c.source, sizeof c.source);
            bytes(&c.destination, sizeof c.destination);
        }
    }
    return h;
}

void GeometryBatch::UseTexture(SDL_Texture* texture) {
    // The opaque state also has a null texture, so comparing textures alone would miss the switch
    // back to blended plain colour.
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
    // Corners go round the rectangle from (x0, y0), so AddQuad splits it along the diagonal from a
    // to c: four vertices, six indices.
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
    // With room for 100, 90 used and 20 more asked for, this reserves 200 rather than 110.
    if (m_indices.capacity() < m_indices.size() + indices)
        m_indices.reserve(std::max(m_indices.size() + indices, m_indices.capacity() * 2));
}

}  // namespace Engine::Sdl
