#include "engine/sdl/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine::Sdl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kDiscSize = 64;
// Toast bubble: fade time at both ends, text size and place relative to the output.
constexpr double kToastFade = 0.15;
constexpr float kToastTextFraction = 0.024f;
constexpr float kToastBottomFraction = 0.11f;
constexpr Color kToastBackground{0.12f, 0.12f, 0.12f, 0.9f};

Color MaterialColor(const Renderer& r) {
    const auto& m = r.sharedMaterial();
    return m ? m->color : Color::White();
}

SDL_Texture* MakeDisc(SDL_Renderer* renderer) {
    std::vector<uint32_t> px(size_t(kDiscSize) * kDiscSize);
    const float c = (kDiscSize - 1) * 0.5f, radius = kDiscSize * 0.5f - 1.0f;
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x) {
            float d = std::hypot(float(x) - c, float(y) - c);
            float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            px[size_t(y) * kDiscSize + size_t(x)] = uint32_t(std::lround(a * 255.0f)) << 24 | 0xFFFFFFu;
        }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kDiscSize, kDiscSize);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), kDiscSize * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, Uint32 outputFormat)
    : m_renderer(renderer), m_sprites(renderer), m_texts(renderer), m_outputFormat(outputFormat) {
    m_disc = MakeDisc(renderer);
    // SDL's software renderer snaps corners to whole pixels, which can leave a one-pixel fringe
    // with no pixel inside it; half a pixel more survives the snapping. GPU renderers place
    // corners exactly.
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (m_software) m_fringeWidth = 1.5f;
    m_items.reserve(256);
    m_scratch.reserve(256);
    m_uiRecords.reserve(256);
    m_blockers.reserve(256);
}

FrameRenderer::~FrameRenderer() {
    if (m_layer) SDL_DestroyTexture(m_layer);
    if (m_uiLayer) SDL_DestroyTexture(m_uiLayer);
    for (VeilTexture& v : m_veils)
        if (v.texture) SDL_DestroyTexture(v.texture);
    if (m_target) SDL_DestroyTexture(m_target);
    if (m_disc) SDL_DestroyTexture(m_disc);
}

void FrameRenderer::SetSupersample(int factor) { m_supersample = std::clamp(factor, 1, 2); }

void FrameRenderer::Pulse(float strength) {
    if (!(strength > 0)) return;
    m_pulseRequest.store(std::min(strength, 2.0f));
}

void FrameRenderer::EnsureTarget(int width, int height) {
    if (m_targetWidth == width && m_targetHeight == height && (m_target || m_targetFailed)) return;
    if (m_target) SDL_DestroyTexture(m_target);
    m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    m_targetWidth = width;
    m_targetHeight = height;
    if (!m_target) {
        if (!m_targetFailed)
            Debug::LogWarning(std::string("Renderer: no supersampling target (") + SDL_GetError() +
                              "); drawing without smoothing");
        m_targetFailed = true;
        return;
    }
    SDL_SetTextureScaleMode(m_target, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(m_target, SDL_BLENDMODE_NONE);
}

SDL_FRect FrameRenderer::ToOutput(const Rect& r) const {
    float x0 = r.x * m_scaleX, x1 = (r.x + r.width) * m_scaleX;
    float y0 = (m_screenHeight - (r.y + r.height)) * m_scaleY, y1 = (m_screenHeight - r.y) * m_scaleY;
    return {x0, y0, x1 - x0, y1 - y0};
}

void FrameRenderer::Draw() {
    m_stats = {};
    if (SDL_GetRendererOutputSize(m_renderer, &m_outWidth, &m_outHeight) != 0 || m_outWidth <= 0 || m_outHeight <= 0)
        return;
    const int screenW = std::max(Screen::width(), 1), screenH = std::max(Screen::height(), 1);
    m_screenHeight = float(screenH);
    m_scaleX = float(m_outWidth) / float(screenW);
    m_scaleY = float(m_outHeight) / float(screenH);

    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color::Black();
    SDL_Color bg8 = ToSdlColor(bg);

    int k = m_supersample;
    if (k > 1) {
        EnsureTarget(m_outWidth * k, m_outHeight * k);
        if (!m_target) k = 1;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_feather = m_feathering ? float(k) * m_fringeWidth : 0.0f;
    if (k > 1) SDL_SetRenderTarget(m_renderer, m_target);

    // A full-screen opaque panel hides everything drawn before it: the world, and the
    // interface behind it, are skipped.
    Canvas::CollectAllDrawItems(m_items);
    m_stats.uiItems = int(m_items.size());
    size_t firstItem = 0;
    for (size_t i = m_items.size(); i-- > 0;)
        if (CoversScreen(m_items[i], float(screenW), float(screenH))) {
            firstItem = i;
            m_stats.hiddenByPanel = true;
            break;
        }

    m_batch.Begin(m_renderer);
    bool layered = false;
    if (cam && !m_stats.hiddenByPanel) {
        m_projection.Setup(*cam, m_scaleX * float(k), m_scaleY * float(k), m_screenHeight);
        layered = k == 1 && m_layerCacheOn && DrawLayered(bg, firstItem, true);
    } else {
        m_layerCount = 0;  // the next world on screen starts a layer afresh
        m_lastVisible.clear();
        layered = k == 1 && m_layerCacheOn && DrawLayered(bg, firstItem, false);
    }
    size_t triangles = 0;
    int calls = 0;
    if (!layered) {
        // The layer covers the whole output with opaque pixels; without it the frame starts
        // from the background.
        SDL_SetRenderDrawColor(m_renderer, bg8.r, bg8.g, bg8.b, 255);
        SDL_RenderClear(m_renderer);
        if (cam && !m_stats.hiddenByPanel) DrawWorld();
        m_batch.Flush();
        triangles = m_batch.trianglesSent();
        calls = m_batch.callsSent();
        if (k > 1) {
            SDL_SetRenderTarget(m_renderer, nullptr);
            SDL_RenderCopy(m_renderer, m_target, nullptr, nullptr);
            ++calls;
        }
        m_batch.Begin(m_renderer);
        DrawUi(firstItem);
    }
    DrawToast();
    DrawPulse();
    m_batch.Flush();
    m_stats.triangles = triangles + m_batch.trianglesSent();
    m_stats.drawCalls = calls + m_batch.callsSent();
    m_stats.triangles += m_imgui.Draw(m_renderer, m_scaleX, m_scaleY);

    m_texts.EndFrame();
    if (++m_frames % 300 == 0) {
        m_sprites.Sweep();
        m_topology.Sweep();
    }
}

// --------------------------------------------------------------------------- world

void FrameRenderer::DrawWorld() {
    RenderQueue::ForEachVisible([this](Renderer& r) { DrawRenderer(r); });
}

void FrameRenderer::DrawRenderer(Renderer& r) {
    switch (r.kind()) {
        case RendererKind::Mesh: DrawMesh(static_cast<MeshRenderer&>(r)); break;
        case RendererKind::Line: DrawLine(static_cast<LineRenderer&>(r)); break;
        case RendererKind::Sprite: DrawSprite(static_cast<SpriteRenderer&>(r)); break;
        case RendererKind::Particles: DrawParticles(static_cast<ParticleSystem&>(r)); break;
    }
}

// --------------------------------------------------------------------------- cached layer

namespace {

struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Add(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    void Add(const void* p) { Add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Add(uint64_t(bits));
    }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const WorldMap& m) {
        Add(m.o);
        Add(m.x);
        Add(m.y);
        Add(m.z);
    }
};

}  // namespace

uint64_t FrameRenderer::Signature(Renderer& r) const {
    // Everything that decides how the renderer looks: a change of any of it is a change of
    // the picture. The draw order is the position in the list, compared separately.
    Hasher h;
    h.Add(&r);
    h.Add(r.creationOrder());  // a renderer made where a freed one lived is another renderer
    h.Add(uint64_t(r.kind()));
    h.Add(MaterialColor(r));
    switch (r.kind()) {
        case RendererKind::Mesh: {
            const auto& m = static_cast<MeshRenderer&>(r);
            h.Add(m.mesh.get());
            if (m.mesh) {
                h.Add(m.mesh->version());
                h.Add(uint64_t(m.mesh->indexStart()) << 32 | uint32_t(m.mesh->indexCount()));
            }
            h.Add(WorldMap::Of(r.transform()));
            break;
        }
        case RendererKind::Line: {
            const auto& l = static_cast<LineRenderer&>(r);
            for (const Vector3& p : l.positions()) h.Add(p);
            h.Add(l.startWidth);
            h.Add(l.endWidth);
            h.Add(l.startColor);
            h.Add(l.endColor);
            h.Add(uint64_t(l.useWorldSpace) | uint64_t(l.loop) << 1 | uint64_t(l.numCapVertices > 0) << 2 |
                  uint64_t(l.numCornerVertices > 0) << 3);
            if (!l.useWorldSpace) h.Add(WorldMap::Of(r.transform()));
            break;
        }
        case RendererKind::Sprite: {
            const auto& sp = static_cast<SpriteRenderer&>(r);
            h.Add(sp.sprite.get());
            h.Add(sp.color);
            h.Add(uint64_t(sp.flipX) | uint64_t(sp.flipY) << 1);
            h.Add(WorldMap::Of(r.transform()));
            break;
        }
        case RendererKind::Particles:
            // A live effect moves every frame; an empty one shows nothing.
            if (static_cast<ParticleSystem&>(r).particleCount() > 0) h.Add(uint64_t(m_frames));
            break;
    }
    return h.h;
}

bool FrameRenderer::DrawLayered(const Color& background, size_t firstItem, bool world) {
    // Most of a level's picture stays the same from one frame to the next: the background, the
    // untraced base drawing, the segments already finished. They are drawn once into a texture
    // (the layer) and copied each frame, and only the renderers after them in draw order are
    // drawn again. The layer holds the leading run of renderers whose look (see Signature) did
    // not change since the last frame, so it follows the level by itself: a new level, a new
    // theme's colours, a moved camera or a new screen size change the run and the layer is drawn
    // again; a renderer that changes every frame (the tube being traced) ends the run, and what
    // follows it is drawn live, so the picture is the one drawing everything would give.
    // Without the world (hidden by an opaque panel, or no camera), the layer under the
    // interface is the background alone.
    if (world)
        RenderQueue::CollectVisible(m_visible);
    else
        m_visible.clear();
    const size_t n = m_visible.size();
    m_signatures.resize(n);
    size_t steady = 0;
    bool run = true;
    for (size_t i = 0; i < n; ++i) {
        m_signatures[i] = Signature(*m_visible[i]);
        run = run && i < m_lastVisible.size() && m_lastVisible[i] == m_visible[i] && m_lastSignatures[i] == m_signatures[i];
        if (run) steady = i + 1;
    }
    m_lastSignatures.assign(m_signatures.begin(), m_signatures.end());
    m_lastVisible.assign(m_visible.begin(), m_visible.end());

    Hasher key;
    key.Add(background);
    key.Add(uint64_t(uint32_t(m_outWidth)) << 32 | uint32_t(m_outHeight));
    key.Add(m_feather);
    key.Add(uint64_t(world));
    if (world) {
        const PixelMap view = m_projection.Compose(WorldMap::Identity());
        key.Add(Vector3{view.o.x, view.o.y, view.x.x});
        key.Add(Vector3{view.x.y, view.y.x, view.y.y});
        key.Add(Vector3{view.z.x, view.z.y, m_projection.affine() ? 1.0f : 0.0f});
    }
    auto keyOf = [&](size_t count) {
        Hasher k = key;
        for (size_t i = 0; i < count; ++i) k.Add(m_signatures[i]);
        k.Add(uint64_t(count));
        return k.h;
    };

    // A perspective camera: draw everything. A short run (or none) still makes a layer: it
    // holds the background at least, and the interface's still items over it.
    if (world && !m_projection.affine()) {
        m_layerCount = 0;
        return false;
    }
    if (!m_layer || steady != m_layerCount || keyOf(m_layerCount) != m_layerKey) {
        if (!m_layer || m_layerWidth != m_outWidth || m_layerHeight != m_outHeight) {
            if (m_layer) SDL_DestroyTexture(m_layer);
            m_layer = nullptr;
            if (!m_layerFailed) m_layer = CreateLayerTexture();
            if (!m_layer) {
                if (!m_layerFailed)
                    Debug::LogWarning(std::string("Renderer: no texture for the cached layer (") + SDL_GetError() +
                                      "); drawing everything every frame");
                m_layerFailed = true;
                m_layerCount = 0;
                return false;
            }
            m_layerWidth = m_outWidth;
            m_layerHeight = m_outHeight;
        }
        m_batch.Flush();
        SDL_SetRenderTarget(m_renderer, m_layer);
        const SDL_Color bg8 = ToSdlColor(background);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, bg8.r, bg8.g, bg8.b, 255);
        SDL_RenderClear(m_renderer);
        for (size_t i = 0; i < steady; ++i) DrawRenderer(*m_visible[i]);
        m_batch.Flush();
        SDL_SetRenderTarget(m_renderer, nullptr);
        m_layerCount = steady;
        m_layerKey = keyOf(steady);
        m_stats.layerRebuilt = true;
        ++m_layerBuilds;
    }
    m_stats.cachedRenderers = int(m_layerCount);

    // The rest of the frame is recorded first and sent after: what is drawn live, where, and
    // whether each interface item is what it was in the last frame decide which items can be
    // drawn once into the layer as well.
    m_batch.Flush();
    m_batch.BeginRecording();
    for (size_t i = m_layerCount; i < n; ++i) DrawRenderer(*m_visible[i]);
    m_batch.Flush();
    const size_t worldCalls = m_batch.recordedCalls();
    m_blockers.clear();
    const SDL_FRect live = m_batch.BoundsOf(0, worldCalls);
    if (live.w > 0) m_blockers.push_back(live);
    m_uiRecords.clear();
    for (size_t i = firstItem; i < m_items.size(); ++i) {
        UiRecord rec;
        rec.firstCall = m_batch.recordedCalls();
        const uint64_t identity = DrawUiItem(m_items[i]);
        m_batch.Flush();
        rec.endCall = m_batch.recordedCalls();
        rec.digest = m_batch.DigestOf(rec.firstCall, rec.endCall, identity);
        rec.bounds = m_batch.BoundsOf(rec.firstCall, rec.endCall);
        m_uiRecords.push_back(rec);
    }
    ChooseInterfaceLayer(firstItem);

    // A world's layer drawn again this frame may be drawn again the next (a camera shaking): the
    // interface is drawn live over it until it stands still for a frame.
    const bool withInterface = m_uiLayerCount > 0 && !m_stats.layerRebuilt && UpdateInterfaceLayer();
    SDL_RenderCopy(m_renderer, withInterface ? m_uiLayer : m_layer, nullptr, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_batch.Replay(0, worldCalls);
    int shown = 0;
    for (const UiRecord& rec : m_uiRecords) {
        if (withInterface && rec.inLayer) {
            ++shown;
            continue;
        }
        m_batch.Replay(rec.firstCall, rec.endCall);
    }
    m_stats.cachedUiItems = shown;
    m_batch.EndRecording();
    return true;
}

void FrameRenderer::ChooseInterfaceLayer(size_t firstItem) {
    // An item can be drawn into the layer, under whatever is drawn live, when it is the same as
    // in the last frame and nothing drawn before it that stays live (the world after the layer,
    // or an earlier item that is not in the layer) touches a pixel it touches: where nothing
    // overlaps, the order of drawing does not change a pixel. An item that changed, and any item
    // over it, is drawn live; the layer is drawn again only when its set of items, or one of
    // them, changes.
    auto overlaps = [](const SDL_FRect& a, const SDL_FRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const bool sameStart = firstItem == m_lastFirstItem;
    m_lastFirstItem = firstItem;
    Hasher key;
    key.Add(m_layerKey);
    key.Add(uint64_t(m_layerBuilds));  // the world part of the layer as it is now
    int count = 0;
    for (size_t i = 0; i < m_uiRecords.size(); ++i) {
        UiRecord& rec = m_uiRecords[i];
        const bool steady = sameStart && i < m_lastUiDigests.size() && m_lastUiDigests[i] == rec.digest;
        bool clear = steady;
        if (clear && rec.bounds.w > 0)
            for (const SDL_FRect& b : m_blockers)
                if (overlaps(rec.bounds, b)) {
                    clear = false;
                    break;
                }
        rec.inLayer = clear;
        if (clear) {
            key.Add(rec.digest);
            ++count;
        } else if (rec.bounds.w > 0) {
            m_blockers.push_back(rec.bounds);
        }
    }
    m_lastUiDigests.resize(m_uiRecords.size());
    for (size_t i = 0; i < m_uiRecords.size(); ++i) m_lastUiDigests[i] = m_uiRecords[i].digest;
    key.Add(uint64_t(count));
    m_uiLayerCount = count;
    m_uiLayerWanted = key.h;
}

bool FrameRenderer::UpdateInterfaceLayer() {
    if (m_uiLayer && m_uiLayerKey == m_uiLayerWanted) return true;
    if (!m_uiLayer || m_uiLayerWidth != m_outWidth || m_uiLayerHeight != m_outHeight) {
        if (m_uiLayer) SDL_DestroyTexture(m_uiLayer);
        m_uiLayer = nullptr;
        if (!m_uiLayerFailed) m_uiLayer = CreateLayerTexture();
        if (!m_uiLayer) {
            if (!m_uiLayerFailed)
                Debug::LogWarning(std::string("Renderer: no texture for the interface's cached layer (") +
                                  SDL_GetError() + "); drawing the interface every frame");
            m_uiLayerFailed = true;
            return false;
        }
        m_uiLayerWidth = m_outWidth;
        m_uiLayerHeight = m_outHeight;
    }
    // The world's layer, then the items, on an opaque picture: blending onto it is the same
    // arithmetic as blending onto the frame.
    SDL_SetRenderTarget(m_renderer, m_uiLayer);
    SDL_RenderCopy(m_renderer, m_layer, nullptr, nullptr);
    for (const UiRecord& rec : m_uiRecords)
        if (rec.inLayer) m_batch.Replay(rec.firstCall, rec.endCall);
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_uiLayerKey = m_uiLayerWanted;
    m_stats.interfaceLayerRebuilt = true;
    ++m_uiLayerBuilds;
    return true;
}

SDL_Texture* FrameRenderer::CreateLayerTexture() {
    // In the output's own pixel format (a window's framebuffer has no alpha), the software
    // renderer copies the layer a row at a time instead of converting every pixel, and the
    // copy is the full drawing's byte for byte, the byte a format without alpha leaves unused
    // included.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (m_software) {
        SDL_Window* window = SDL_RenderGetWindow(m_renderer);
        SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (surface && surface->format) format = surface->format->format;
        else if (m_outputFormat != SDL_PIXELFORMAT_UNKNOWN) format = m_outputFormat;
    }
    SDL_Texture* t = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, m_outWidth, m_outHeight);
    if (!t && format != SDL_PIXELFORMAT_ARGB8888)
        t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_outWidth, m_outHeight);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

void FrameRenderer::DrawMesh(MeshRenderer& r) {
    const Mesh* mesh = r.mesh.get();
    if (!mesh || mesh->indexCount() <= 0 || mesh->vertexCount() == 0) return;
    const auto& verts = mesh->vertices();
    const auto& tris = mesh->triangles();
    const size_t start = size_t(mesh->indexStart()), count = size_t(mesh->indexCount());
    if (start + count > tris.size()) return;

    // Only the vertices the draw range uses: a clipped tube shows a few of its rings.
    uint32_t lo = UINT32_MAX, hi = 0;
    for (size_t i = start; i < start + count; ++i) {
        lo = std::min(lo, tris[i]);
        hi = std::max(hi, tris[i]);
    }
    if (hi >= verts.size()) return;

    const Color material = MaterialColor(r);
    const bool colored = mesh->hasColors();
    const SDL_Color flat = ToSdlColor(material);
    const WorldMap world = WorldMap::Of(r.transform());

    // Opaque surfaces are copied, not blended; their fringes are blended after them.
    bool opaque = flat.a == 255;
    if (colored)
        for (uint32_t i = lo; i <= hi && opaque; ++i) opaque = mesh->colors()[i].a * material.a >= 1.0f;
    if (opaque)
        m_batch.UseOpaque();
    else
        m_batch.UseTexture(nullptr);
    auto& outV = m_batch.vertices();
    auto& outI = m_batch.indices();
    const size_t base = outV.size();
    const size_t used = size_t(hi - lo) + 1;
    m_batch.Reserve(used, count);
    outV.resize(base + used);
    SDL_Vertex* v = outV.data() + base;
    if (m_projection.affine()) {
        const PixelMap map = m_projection.Compose(world);
        for (size_t i = 0; i < used; ++i) {
            Vector2 p = map.Apply(verts[lo + i]);
            v[i].position = {p.x, p.y};
        }
    } else {
        for (size_t i = 0; i < used; ++i) {
            Vector2 p = m_projection.Project(world.Apply(verts[lo + i]));
            v[i].position = {p.x, p.y};
        }
    }
    const auto& colors = mesh->colors();
    for (size_t i = 0; i < used; ++i) {
        v[i].color = colored ? ToSdlColor(Multiply(material, colors[lo + i])) : flat;
        v[i].tex_coord = {0, 0};
    }
    // A closed surface covers its outline with each of its two halves (the triangles turned one
    // way on screen, and those turned the other): drawing one half gives the same picture from
    // half the triangles. Triangles of no area show nothing either way.
    const MeshTopology* topo = m_topology.Get(r.mesh);
    const bool oneHalf = topo && topo->closed;
    const size_t triangles = count / 3;
    m_drawn.resize(triangles);
    const size_t ibase = outI.size();
    outI.resize(ibase + count);
    int* idx = outI.data() + ibase;
    size_t kept = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = tris[start + 3 * t] - lo, b = tris[start + 3 * t + 1] - lo, c = tris[start + 3 * t + 2] - lo;
        const SDL_FPoint pa = v[a].position, pb = v[b].position, pc = v[c].position;
        const float area2 = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        const bool drawn = oneHalf ? area2 > 0 : (area2 > 0 || area2 < 0);  // NaN corners: not drawn
        m_drawn[t] = drawn ? 1 : 0;
        if (!drawn) continue;
        idx[kept++] = int(base + a);
        idx[kept++] = int(base + b);
        idx[kept++] = int(base + c);
    }
    outI.resize(ibase + kept);
    if (m_software) SplitRectanglePairs(ibase);
    if (!topo || !(m_feather > 0)) return;
    // The fringe is blended, in a batch after the surface's: it keeps its own copy of the
    // projected corners it needs.
    m_meshVertices.assign(outV.begin() + std::ptrdiff_t(base), outV.begin() + std::ptrdiff_t(base + used));
    m_batch.UseTexture(nullptr);
    FeatherOutline(*topo, tris, start, lo);
}

void FrameRenderer::SplitRectanglePairs(size_t firstIndex) {
    // SDL's software renderer takes two triangles in a row that share two corners and span an
    // upright rectangle of one colour as that rectangle, and fills it by its rectangle rule
    // rather than its triangle rule. The two rules disagree about the pixels on a shared edge,
    // so such a rectangle beside ordinary triangles leaves a hairline of what lies below: the
    // strips of a tube along an exactly vertical or horizontal path are such rectangles. A
    // copy of one shared corner makes the second triangle share only one, so every triangle
    // of the mesh is filled by the same rule, which covers each pixel of a shared edge once.
    auto& outV = m_batch.vertices();
    auto& outI = m_batch.indices();
    auto pos = [&](int i) { return outV[size_t(i)].position; };
    for (size_t t = firstIndex + 3; t + 2 < outI.size(); t += 3) {
        const int* prev = outI.data() + t - 3;
        int* cur = outI.data() + t;
        int shared[2], found = 0, curOther = -1, prevOther = -1;
        for (int i = 0; i < 3; ++i) {
            const bool inPrev = cur[i] == prev[0] || cur[i] == prev[1] || cur[i] == prev[2];
            if (inPrev && found < 2) shared[found++] = i;
            else curOther = cur[i];
        }
        if (found != 2 || curOther < 0) continue;
        for (int i = 0; i < 3; ++i)
            if (prev[i] != cur[shared[0]] && prev[i] != cur[shared[1]]) prevOther = prev[i];
        if (prevOther < 0) continue;
        const SDL_FPoint a = pos(cur[shared[0]]), b = pos(cur[shared[1]]);
        auto upright = [&](SDL_FPoint c) { return (a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x); };
        if (!upright(pos(curOther)) && !upright(pos(prevOther))) continue;
        const int copy = int(outV.size());
        outV.push_back(outV[size_t(cur[shared[0]])]);
        cur[shared[0]] = copy;
    }
}

void FrameRenderer::FeatherOutline(const MeshTopology& topo, const std::vector<uint32_t>& tris, size_t start,
                                   uint32_t lo) {
    // The outline: edges between a drawn triangle and one that is not drawn (or a border).
    // Each gets a strip one pixel wide outside it, fading from the edge's colour to clear; the
    // strips share their corners, which move out along the averaged direction of the edges
    // meeting there, so the fringe has no gaps.
    auto pos = [&](uint32_t vertex) {
        const SDL_FPoint p = m_meshVertices[vertex - lo].position;
        return Vector2{p.x, p.y};
    };
    m_outline.clear();
    for (const MeshTopology::Edge& e : topo.edges) {
        const bool left = m_drawn[size_t(e.left)] != 0;
        const bool right = e.right >= 0 && m_drawn[size_t(e.right)] != 0;
        if (left == right) continue;
        const size_t k = size_t(left ? e.left : e.right);
        // The drawn triangle's third corner tells which side of the edge is inside.
        uint32_t third = tris[start + 3 * k];
        for (int c = 0; c < 3; ++c) {
            uint32_t v = tris[start + 3 * k + size_t(c)];
            if (topo.weld[v] != topo.weld[e.a] && topo.weld[v] != topo.weld[e.b]) third = v;
        }
        const Vector2 p = pos(e.a), q = pos(e.b), inside = pos(third);
        Vector2 n{p.y - q.y, q.x - p.x};
        const float len = n.Magnitude();
        if (!(len > 1e-4f)) continue;
        n = n / len;
        if (Vector2::Dot(n, inside - p) > 0) n = -n;
        m_outline.push_back({topo.weld[e.a] - lo, topo.weld[e.b] - lo, n});
    }
    if (m_outline.empty()) return;
    const size_t used = m_meshVertices.size();
    m_corner.assign(used, Vector2{0, 0});
    m_fringeIndex.assign(used, -1);
    for (const OutlineEdge& o : m_outline) {
        m_corner[o.a] += o.normal;
        m_corner[o.b] += o.normal;
    }
    m_batch.Reserve(m_outline.size() * 4, m_outline.size() * 6);
    // Inner and outer vertex of a corner, made once: indices i and i + 1.
    auto corner = [&](uint32_t local, const Vector2& edgeNormal) {
        if (m_fringeIndex[local] >= 0) return m_fringeIndex[local];
        const SDL_Vertex& in = m_meshVertices[local];
        Vector2 d = m_corner[local];
        const float m = d.Magnitude();
        d = m > 1e-3f ? d / m : edgeNormal;
        // The corner moves along the bisector of its edges' normals, far enough to keep the
        // fringe a full pixel wide across both (fringes thinner than a pixel cover no pixel
        // centres and vanish), but at most twice that at sharp corners.
        const float w = m_feather / std::max(Vector2::Dot(d, edgeNormal), 0.5f);
        SDL_Color clear = in.color;
        clear.a = 0;
        const int i = m_batch.AddVertex(in.position.x, in.position.y, in.color);
        m_batch.AddVertex(in.position.x + d.x * w, in.position.y + d.y * w, clear);
        m_fringeIndex[local] = i;
        return i;
    };
    for (const OutlineEdge& o : m_outline) {
        const int a = corner(o.a, o.normal), b = corner(o.b, o.normal);
        m_batch.AddQuad(a, b, b + 1, a + 1);
    }
}

void FrameRenderer::DrawLine(LineRenderer& r) {
    const int n = r.positionCount();
    if (n == 0) return;
    const auto& positions = r.positions();
    const WorldMap world = r.useWorldSpace ? WorldMap::Identity() : WorldMap::Of(r.transform());
    const bool affine = m_projection.affine();
    const PixelMap map = affine ? m_projection.Compose(world) : PixelMap{};

    m_scratch.resize(size_t(n));
    float total = 0;
    for (int i = 0; i < n; ++i) {
        const Vector3& p = positions[size_t(i)];
        m_scratch[size_t(i)] = affine ? map.Apply(p) : m_projection.Project(world.Apply(p));
        if (i > 0) total += Vector2::Distance(m_scratch[size_t(i) - 1], m_scratch[size_t(i)]);
    }
    const Color material = MaterialColor(r);
    const float ppu = m_projection.pixelsPerUnit();
    m_stroke.Clear();
    float along = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) along += Vector2::Distance(m_scratch[size_t(i) - 1], m_scratch[size_t(i)]);
        float t = total > 0 ? along / total : (n > 1 ? float(i) / float(n - 1) : 0.0f);
        m_stroke.AddPoint(m_scratch[size_t(i)], r.WidthAt(t) * ppu, ToSdlColor(Multiply(r.ColorAt(t), material)));
    }
    StrokeBuilder::Style style;
    style.loop = r.loop;
    style.roundCaps = r.numCapVertices > 0;
    style.roundJoins = r.numCornerVertices > 0;
    style.feather = m_feather;
    m_batch.UseTexture(nullptr);
    m_stroke.Build(m_batch, style);
}

void FrameRenderer::DrawSprite(SpriteRenderer& r) {
    const Sprite* sprite = r.sprite.get();
    if (!sprite || !sprite->IsValid()) return;
    SDL_Texture* tex = m_sprites.Get(r.sprite);
    const float hw = float(sprite->width) / sprite->pixelsPerUnit * 0.5f;
    const float hh = float(sprite->height) / sprite->pixelsPerUnit * 0.5f;
    const WorldMap world = WorldMap::Of(r.transform());
    const Vector3 corners[4] = {{-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};
    float u0 = r.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = r.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Color c = ToSdlColor(Multiply(r.color, MaterialColor(r)));
    m_batch.UseTexture(tex);
    int ids[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 p = m_projection.Project(world.Apply(corners[i]));
        ids[i] = m_batch.AddVertex(p.x, p.y, c, uv[i][0], uv[i][1]);
    }
    m_batch.AddQuad(ids[0], ids[1], ids[2], ids[3]);
}

void FrameRenderer::DrawParticles(ParticleSystem& r) {
    const auto& particles = r.particles();
    if (particles.empty()) return;
    const Color material = MaterialColor(r);
    const float ppu = m_projection.pixelsPerUnit();
    m_batch.UseTexture(m_disc);
    m_batch.Reserve(particles.size() * 4, particles.size() * 6);
    for (const Particle& p : particles) {
        Vector2 c = m_projection.Project(p.position);
        float radius = std::max(p.size * ppu * 0.5f, 0.75f);
        SDL_Color col = ToSdlColor(Multiply(p.color, material));
        if (col.a == 0 || !std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        if (m_disc) {
            m_batch.AddRect(c.x - radius, c.y - radius, c.x + radius, c.y + radius, col);
        } else {
            // Without the dot texture: a square of the particle's size.
            m_batch.AddRect(c.x - radius, c.y - radius, c.x + radius, c.y + radius, col, 0, 0, 0, 0);
        }
    }
}

// --------------------------------------------------------------------------- interface

bool FrameRenderer::CoversScreen(const UiDrawItem& item, float screenW, float screenH) {
    const auto* image = dynamic_cast<const Image*>(item.graphic);
    if (!image || image->sprite || image->type != Image::Type::Simple || ToSdlColor(item.color).a != 255) return false;
    const Rect& r = item.screenRect;
    return r.x <= 0 && r.y <= 0 && r.x + r.width >= screenW && r.y + r.height >= screenH;
}

void FrameRenderer::DrawUi(size_t firstItem) {
    for (size_t i = firstItem; i < m_items.size(); ++i) DrawUiItem(m_items[i]);
}

uint64_t FrameRenderer::DrawUiItem(const UiDrawItem& item) {
    // The value returned names the pictures the item's textures hold (a texture freed and made
    // again may come back at the same address with other pixels).
    Graphic* g = item.graphic;
    if (!g) return 0;
    if (auto* image = dynamic_cast<Image*>(g)) {
        DrawImage(item, *image);
        return image->sprite ? image->sprite->id() : 0;
    }
    if (auto* text = dynamic_cast<Text*>(g)) {
        DrawText(item, *text);
        return std::hash<std::string_view>{}(text->text) ^ (text->bold ? 0x632BE59BD9B4E019ull : 0);
    }
    return 0;
}

void FrameRenderer::DrawImage(const UiDrawItem& item, Image& image) {
    const Rect drawRect = image.GetDrawRect(item.screenRect);
    if (!(drawRect.width > 0) || !(drawRect.height > 0)) return;
    SDL_Texture* tex = image.sprite ? m_sprites.Get(image.sprite) : nullptr;
    const SDL_Color color = ToSdlColor(item.color);
    if (!tex && color.a == 255)
        m_batch.UseOpaque();
    else
        m_batch.UseTexture(tex);
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
        DrawRadial(drawRect, image, color);
        return;
    }
    const Rect shown = image.GetFilledRect(drawRect);
    if (!(shown.width > 0) || !(shown.height > 0)) return;
    // The visible part keeps its place in the picture: a half-filled bar shows half the sprite.
    float u0 = (shown.x - drawRect.x) / drawRect.width;
    float u1 = (shown.x + shown.width - drawRect.x) / drawRect.width;
    float v0 = 1.0f - (shown.y + shown.height - drawRect.y) / drawRect.height;
    float v1 = 1.0f - (shown.y - drawRect.y) / drawRect.height;
    SDL_FRect o = ToOutput(shown);
    if (!tex && FillLargeRect(o, color)) return;
    m_batch.AddRect(o.x, o.y, o.x + o.w, o.y + o.h, color, u0, v0, u1, v1);
}

bool FrameRenderer::FillLargeRect(const SDL_FRect& r, SDL_Color color) {
    // Only SDL's software renderer needs this: it fills triangles pixel by pixel, blending even
    // opaque ones, at several nanoseconds a pixel. Opaque rectangles go to its rectangle fill
    // (a plain copy); large translucent ones (a dialog's dimming backdrop) to a 1:1 copy of a
    // texture of their colour at their alpha, which it blends a few times faster than the fill.
    if (!m_software || !(r.w * r.h >= kLargeRectPixels)) return false;
    const int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    const int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
    SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return true;
    if (color.a == 255) {
        m_batch.Fill(dst, color);
        return true;
    }
    SDL_Texture* veil = Veil(color);
    if (!veil) return false;
    // Clipped to the output, so the copy stays 1:1 (a scaled copy is slow again).
    SDL_Rect clipped;
    const SDL_Rect screen{0, 0, m_outWidth, m_outHeight};
    if (!SDL_IntersectRect(&dst, &screen, &clipped)) return true;
    SDL_Rect src{0, 0, clipped.w, clipped.h};
    m_batch.Copy(veil, src, clipped, color);
    return true;
}

SDL_Texture* FrameRenderer::Veil(SDL_Color color) {
    const uint32_t rgb = uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
    VeilTexture* slot = nullptr;
    for (VeilTexture& v : m_veils) {
        if (v.texture && v.rgb == rgb && v.width == m_outWidth && v.height == m_outHeight) {
            v.lastUsed = m_frames;
            return v.texture;
        }
        if (!slot || v.lastUsed < slot->lastUsed) slot = &v;  // the least recently used
    }
    // A veil used earlier in this frame may still be waiting to be drawn (a recorded frame sends
    // its calls later): it keeps its colour, and the rectangle is drawn as triangles instead.
    if (slot->texture && slot->lastUsed == m_frames) return nullptr;
    if (slot->texture && (slot->width != m_outWidth || slot->height != m_outHeight)) {
        SDL_DestroyTexture(slot->texture);
        slot->texture = nullptr;
    }
    if (!slot->texture) {
        slot->texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, m_outWidth, m_outHeight);
        if (!slot->texture) return nullptr;
        SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        slot->width = m_outWidth;
        slot->height = m_outHeight;
    }
    m_veilPixels.assign(size_t(m_outWidth) * size_t(m_outHeight), 0xFF000000u | rgb);
    SDL_UpdateTexture(slot->texture, nullptr, m_veilPixels.data(), m_outWidth * 4);
    slot->rgb = rgb;
    slot->lastUsed = m_frames;
    return slot->texture;
}

void FrameRenderer::DrawRadial(const Rect& d, const Image& image, SDL_Color color) {
    const float amount = image.clampedFillAmount();
    if (!(amount > 0)) return;
    // Angles in the picture's unit square, y up: origin 0 bottom, 1 right, 2 top, 3 left.
    static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
    const float a0 = kOriginAngle[std::clamp(image.fillOrigin, 0, 3)];
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2 * kPi;

    auto vertexAt = [&](float qx, float qy) {
        float x = (d.x + qx * d.width) * m_scaleX;
        float y = (m_screenHeight - (d.y + qy * d.height)) * m_scaleY;
        return m_batch.AddVertex(x, y, color, qx, 1.0f - qy);
    };
    auto edgePoint = [&](float a) {
        float c = std::cos(a), s = std::sin(a);
        float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
        return vertexAt(0.5f + c * t, 0.5f + s * t);
    };
    const int center = vertexAt(0.5f, 0.5f);
    int prev = edgePoint(a0);
    // The square's corners lie at 45° + k·90°; visit those inside the sweep in its direction.
    const float quarter = kPi / 2;
    float rel = a0 - kPi / 4;
    float firstK = dir > 0 ? std::floor(rel / quarter) + 1 : std::ceil(rel / quarter) - 1;
    for (float k = firstK;; k += dir) {
        float corner = kPi / 4 + k * quarter;
        float travelled = (corner - a0) * dir;
        if (travelled >= sweep - 1e-5f) break;
        if (travelled <= 1e-5f) continue;
        int v = edgePoint(corner);
        m_batch.AddTriangle(center, prev, v);
        prev = v;
    }
    int last = edgePoint(a0 + dir * sweep);
    m_batch.AddTriangle(center, prev, last);
}

void FrameRenderer::DrawText(const UiDrawItem& item, Text& text) {
    if (text.text.empty()) return;
    const float px = float(text.fontSize) * item.scale * m_scaleY;
    const int size = int(std::lround(px));
    if (size < 1) return;
    const SDL_FRect box = ToOutput(item.screenRect);
    // The texture is made at a whole pixel size; a scale animation draws it slightly scaled
    // rather than making a texture per frame.
    float scale = px / float(size);
    if (std::fabs(scale - 1.0f) < 0.02f) scale = 1.0f;
    const TextLayout* layout = m_texts.Get(text.text, size, text.bold, box.w / scale);
    if (!layout || layout->lines.empty()) return;

    const float advance = float(layout->lineSkip) * text.lineSpacing * scale;
    const float blockH = advance * float(layout->lines.size() - 1) + float(layout->fontHeight) * scale;
    const int a = int(text.alignment);
    const int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
    float top = row == 0 ? box.y : row == 1 ? box.y + (box.h - blockH) * 0.5f : box.y + box.h - blockH;
    const SDL_Color color = ToSdlColor(item.color);
    for (const TextLayout::Line& line : layout->lines) {
        if (line.texture) {
            float w = float(line.width) * scale, h = float(line.height) * scale;
            float x = col == 0 ? box.x : col == 1 ? box.x + (box.w - w) * 0.5f : box.x + box.w - w;
            float y = top;
            if (scale == 1.0f) {
                // Whole pixels keep the glyphs as sharp as the font renderer made them.
                x = std::round(x);
                y = std::round(y);
            }
            m_batch.UseTexture(line.texture);
            m_batch.AddRect(x, y, x + w, y + h, color);
        }
        top += advance;
    }
}

void FrameRenderer::AddRoundedRect(const SDL_FRect& r, float radius, SDL_Color color) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    SDL_Color clear = color;
    clear.a = 0;
    const float cx[4] = {r.x + r.w - radius, r.x + radius, r.x + radius, r.x + r.w - radius};
    const float cy[4] = {r.y + radius, r.y + radius, r.y + r.h - radius, r.y + r.h - radius};
    // Corners top-right, top-left, bottom-left, bottom-right (y down); each arc turns a quarter
    // from the edge before it to the edge after it.
    const float start[4] = {0, -kPi / 2, kPi, kPi / 2};
    const int seg = StrokeBuilder::ArcSegments(kPi / 2, radius + 1);
    const int center = m_batch.AddVertex(r.x + r.w * 0.5f, r.y + r.h * 0.5f, color);
    int firstIn = -1, firstOut = -1, prevIn = -1, prevOut = -1;
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= seg; ++s) {
            float a = start[c] - (kPi / 2) * float(s) / float(seg);
            float ca = std::cos(a), sa = std::sin(a);
            // A one-pixel feather outside the edge keeps the outline smooth at output size.
            int in = m_batch.AddVertex(cx[c] + ca * radius, cy[c] + sa * radius, color);
            int out = m_batch.AddVertex(cx[c] + ca * (radius + 1), cy[c] + sa * (radius + 1), clear);
            if (prevIn >= 0) {
                m_batch.AddTriangle(center, prevIn, in);
                m_batch.AddQuad(prevIn, prevOut, out, in);
            } else {
                firstIn = in;
                firstOut = out;
            }
            prevIn = in;
            prevOut = out;
        }
    m_batch.AddTriangle(center, prevIn, firstIn);
    m_batch.AddQuad(prevIn, prevOut, firstOut, firstIn);
}

void FrameRenderer::DrawToast() {
    m_toastRect = {0, 0, 0, 0};
    if (!Toasts::Current(m_toast)) return;
    const Toasts::Toast& toast = m_toast;
    const double now = Runtime::Get().realtimeSinceStartup();
    double fade = std::min({1.0, (now - toast.shownAt) / kToastFade, (toast.endsAt() - now) / kToastFade});
    if (!(fade > 0)) return;

    const int size = std::max(12, int(std::lround(float(m_outHeight) * kToastTextFraction)));
    const float padX = float(size), padY = float(size) * 0.6f;
    const float maxText = float(m_outWidth) * 0.8f - 2 * padX;
    const TextLayout* layout = m_texts.Get(toast.text, size, false, maxText);
    if (!layout) return;
    const float advance = float(layout->lineSkip);
    const float textH = advance * float(layout->lines.size() - 1) + float(layout->fontHeight);
    SDL_FRect bubble;
    bubble.w = float(layout->width) + 2 * padX;
    bubble.h = textH + 2 * padY;
    bubble.x = std::round((float(m_outWidth) - bubble.w) * 0.5f);
    bubble.y = std::round(float(m_outHeight) * (1.0f - kToastBottomFraction) - bubble.h);
    m_toastRect = bubble;

    Color bg = kToastBackground;
    bg.a *= float(fade);
    m_batch.UseTexture(nullptr);
    AddRoundedRect(bubble, bubble.h * 0.5f, ToSdlColor(bg));
    SDL_Color fg = ToSdlColor(Color{1, 1, 1, float(fade)});
    float y = bubble.y + padY;
    for (const TextLayout::Line& line : layout->lines) {
        if (line.texture) {
            float x = std::round(bubble.x + (bubble.w - float(line.width)) * 0.5f);
            m_batch.UseTexture(line.texture);
            m_batch.AddRect(x, std::round(y), x + float(line.width), std::round(y) + float(line.height), fg);
        }
        y += advance;
    }
}

void FrameRenderer::DrawPulse() {
    const double now = Runtime::Get().realtimeSinceStartup();
    float request = m_pulseRequest.exchange(0);
    if (request > 0) {
        m_pulseStart = now;
        m_pulseStrength = request;
    }
    m_pulseAlpha = 0;
    if (m_pulseStart < 0) return;
    double t = now - m_pulseStart;
    if (t < 0 || t >= kPulseSeconds) {  // over, or a new world restarted the clock
        m_pulseStart = -1;
        return;
    }
    m_pulseAlpha = kPulsePeak * m_pulseStrength * float(1.0 - t / kPulseSeconds);
    m_batch.UseTexture(nullptr);
    m_batch.AddRect(0, 0, float(m_outWidth), float(m_outHeight), ToSdlColor(Color{1, 1, 1, m_pulseAlpha}));
}

}  // namespace Engine::Sdl
