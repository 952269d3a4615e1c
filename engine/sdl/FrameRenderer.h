#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/os/Toasts.h"
#include "engine/sdl/MeshTopologyCache.h"
#include "engine/sdl/GeometryBatch.h"
#include "engine/sdl/ImGuiRenderer.h"
#include "engine/sdl/SpriteTextureCache.h"
#include "engine/sdl/StrokeBuilder.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/WorldProjection.h"
#include "engine/ui/UiDrawItem.h"

namespace Engine {
class Image;
class Renderer;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class Text;
}  // namespace Engine

namespace Engine::Sdl {

// Draws one frame of the engine's world onto an SDL renderer (a window, or a surface when
// headless): the main camera's background and every visible renderer in draw order (meshes,
// lines, sprites, particles), then the interface in sorting order, then the toast on screen,
// then the haptic pulse, then the immediate-mode interface (engine/imgui) when it has any.
//
// Smooth edges come from feathering: along the outline of every mesh (where a drawn triangle
// meets one that is not drawn, or a border) and of every line, a strip a pixel wide fades from
// the edge's colour to clear, which the renderer's blending turns into an anti-aliased edge at
// the cost of a few triangles. Supersampling is the alternative (SetSupersample(2)): the world
// is drawn at twice the size into a target texture and scaled down with linear filtering,
// averaging each 2 x 2 block; it smooths everything, at four times the fill. The interface is
// drawn at output size on top: its rectangles are axis-aligned, its texts anti-aliased by the
// font renderer already.
//
// Positions: the engine's screen is Screen::width() x Screen::height() pixels (origin
// bottom-left); it is stretched onto the renderer's output, whatever that measures.
//
// Work that cannot be seen is skipped, and what can be is drawn the cheap way: a closed mesh
// (a tube with its caps) is drawn from the half of its triangles turned one way, which covers
// the same outline; opaque surfaces are copied rather than blended; a full-screen opaque
// interface panel hides the world and whatever interface lies behind it. With SDL's software
// renderer, large plain rectangles use its rectangle fill or a copy of a one-colour texture,
// several times faster than its triangles.
//
// Steady state allocates nothing: vertex buffers, the draw-item list and the stroke scratch
// keep their capacity, sprite textures are uploaded once per sprite and text textures once per
// (text, size, weight). Main thread only, except Pulse.
class FrameRenderer {
public:
    // `outputFormat`: the pixel format of the surface a software renderer draws on, when it is
    // not a window's (a window's is read from it); the cached layers are made in it.
    explicit FrameRenderer(SDL_Renderer* renderer, Uint32 outputFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // 1 (the default) or 2. Other values are clamped to that range.
    void SetSupersample(int factor);
    int supersample() const { return m_supersample; }
    // Feathered outlines (on by default).
    void SetFeathering(bool on) { m_feathering = on; }
    bool feathering() const { return m_feathering; }
    // The cached layer of what does not change (on by default; see DrawLayered).
    void SetLayerCache(bool on) { m_layerCacheOn = on; }
    bool layerCache() const { return m_layerCacheOn; }

    // Draws the current state of the world to the renderer's output. Does not present.
    void Draw();

    // Starts a short brightness pulse of the whole picture (the haptics stand-in). Safe from
    // any thread; the pulse starts with the next drawn frame and lasts kPulseSeconds.
    void Pulse(float strength = 1.0f);
    static constexpr double kPulseSeconds = 0.09;
    // Peak opacity of the white veil at strength 1.
    static constexpr float kPulsePeak = 0.22f;
    bool pulseVisible() const { return m_pulseAlpha > 0; }

    struct Stats {
        size_t triangles = 0;
        int drawCalls = 0;
        int uiItems = 0;
        bool hiddenByPanel = false;  // a full-screen opaque image covered the world
        int cachedRenderers = 0;     // world renderers shown from the cached layer
        bool layerRebuilt = false;   // the layer was drawn again this frame
        int cachedUiItems = 0;       // interface items shown from the cached layer
        bool interfaceLayerRebuilt = false;  // the layer with the interface was drawn again
    };
    // Times the cached layer's world part, and its part with the interface items, have been
    // drawn since this renderer was made.
    int64_t layerBuilds() const { return m_layerBuilds; }
    int64_t interfaceLayerBuilds() const { return m_uiLayerBuilds; }
    const Stats& stats() const { return m_stats; }
    TextCache& texts() { return m_texts; }
    SpriteTextureCache& sprites() { return m_sprites; }

    // Where the toast bubble is on the renderer's output (top-left origin) in the last frame;
    // empty when no toast was shown.
    const SDL_FRect& lastToastRect() const { return m_toastRect; }

private:
    void EnsureTarget(int width, int height);
    void DrawWorld();
    void DrawRenderer(Renderer& r);
    // The world (unless `world` is false: hidden, or no camera) and the interface items from
    // `firstItem` on through the cached layer; false (nothing drawn) when the layer cannot be
    // used this frame.
    bool DrawLayered(const Color& background, size_t firstItem, bool world);
    void ChooseInterfaceLayer(size_t firstItem);
    // Brings the interface's layer up to date; false when it cannot be had.
    bool UpdateInterfaceLayer();
    SDL_Texture* CreateLayerTexture();
    uint64_t Signature(Renderer& r) const;
    void DrawMesh(MeshRenderer& r);
    // Keeps SDL's software renderer from filling pairs of mesh triangles as rectangles.
    void SplitRectanglePairs(size_t firstIndex);
    void FeatherOutline(const MeshTopology& topo, const std::vector<uint32_t>& tris, size_t start, uint32_t lo);
    void DrawLine(LineRenderer& r);
    void DrawSprite(SpriteRenderer& r);
    void DrawParticles(ParticleSystem& r);
    void DrawUi(size_t firstItem);
    uint64_t DrawUiItem(const UiDrawItem& item);
    static bool CoversScreen(const UiDrawItem& item, float screenW, float screenH);
    void DrawImage(const UiDrawItem& item, Image& image);
    void DrawRadial(const Rect& drawRect, const Image& image, SDL_Color color);
    void DrawText(const UiDrawItem& item, Text& text);
    void DrawToast();
    void DrawPulse();
    // The engine's screen rectangle in output pixels (top-left origin).
    SDL_FRect ToOutput(const Rect& r) const;
    void AddRoundedRect(const SDL_FRect& r, float radius, SDL_Color color);
    // Large plain rectangles the software renderer's own fills do faster; false when the batch
    // should draw it.
    bool FillLargeRect(const SDL_FRect& r, SDL_Color color);
    SDL_Texture* Veil(SDL_Color color);
    static constexpr float kLargeRectPixels = 20000;

    SDL_Renderer* m_renderer;
    GeometryBatch m_batch;
    StrokeBuilder m_stroke;
    SpriteTextureCache m_sprites;
    MeshTopologyCache m_topology;
    TextCache m_texts;
    ImGuiRenderer m_imgui;  // the immediate-mode interface, drawn over everything
    WorldProjection m_projection;
    std::vector<UiDrawItem> m_items;
    std::vector<Vector2> m_scratch;
    struct OutlineEdge {
        uint32_t a, b;   // welded corners, relative to the lowest vertex drawn
        Vector2 normal;  // outwards
    };
    std::vector<SDL_Vertex> m_meshVertices;  // projected corners of the mesh being drawn
    std::vector<int> m_fringeIndex;          // per corner: its fringe vertices in the batch
    std::vector<uint8_t> m_drawn;  // per triangle of the mesh being drawn
    std::vector<OutlineEdge> m_outline;
    std::vector<Vector2> m_corner;  // summed outline normals per vertex
    float m_feather = 1;            // width of the edge fringe in the pixels being drawn
    float m_fringeWidth = 1;        // in output pixels
    bool m_software = false;        // SDL's software renderer
    Uint32 m_outputFormat = SDL_PIXELFORMAT_UNKNOWN;
    struct VeilTexture {
        SDL_Texture* texture = nullptr;
        uint32_t rgb = 0;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    VeilTexture m_veils[2];  // output-sized textures of one colour, for translucent fills
    std::vector<uint32_t> m_veilPixels;
    Toasts::Toast m_toast;

    // The cached layer: the background and the leading run of world renderers (in draw order)
    // that did not change since the last frame, drawn once into a texture of the output's size.
    bool m_layerCacheOn = true;
    SDL_Texture* m_layer = nullptr;
    int m_layerWidth = 0, m_layerHeight = 0;
    bool m_layerFailed = false;
    size_t m_layerCount = 0;  // renderers in the layer (0: no layer)
    uint64_t m_layerKey = 0;
    int64_t m_layerBuilds = 0;
    std::vector<Renderer*> m_visible;
    std::vector<uint64_t> m_signatures, m_lastSignatures;
    std::vector<const Renderer*> m_lastVisible;

    // The layer again, with the interface items that lie over it unchanged and under nothing
    // drawn live (see ChooseInterfaceLayer): the world's layer copied, those items drawn on it.
    struct UiRecord {
        size_t firstCall = 0, endCall = 0;  // its recorded calls in the batch
        uint64_t digest = 0;
        SDL_FRect bounds{0, 0, 0, 0};
        bool inLayer = false;
    };
    std::vector<UiRecord> m_uiRecords;
    std::vector<uint64_t> m_lastUiDigests;
    std::vector<SDL_FRect> m_blockers;
    size_t m_lastFirstItem = 0;
    SDL_Texture* m_uiLayer = nullptr;
    int m_uiLayerWidth = 0, m_uiLayerHeight = 0;
    bool m_uiLayerFailed = false;
    int m_uiLayerCount = 0;
    uint64_t m_uiLayerKey = 0, m_uiLayerWanted = 0;
    int64_t m_uiLayerBuilds = 0;

    SDL_Texture* m_target = nullptr;
    int m_targetWidth = 0, m_targetHeight = 0;
    bool m_targetFailed = false;
    SDL_Texture* m_disc = nullptr;  // soft round dot for particles
    int m_supersample = 1;
    bool m_feathering = true;

    // Output size of the frame being drawn, and engine screen -> output scale.
    int m_outWidth = 0, m_outHeight = 0;
    float m_scaleX = 1, m_scaleY = 1;
    float m_screenHeight = 0;

    std::atomic<float> m_pulseRequest{0};
    double m_pulseStart = -1;
    float m_pulseStrength = 0;
    float m_pulseAlpha = 0;

    int64_t m_frames = 0;
    Stats m_stats;
    SDL_FRect m_toastRect{0, 0, 0, 0};
};

}  // namespace Engine::Sdl
