// The device layer's picture, drawn headless by the software renderer and read back by pixel:
// the camera's background, meshes where their transform puts them, line caps and joins,
// interface images (plain, sprite, filled) and texts, the toast bubble, the haptic pulse, and
// a frame that allocates nothing once the scene is on screen.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL_image.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/os/Toasts.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/sdl/FrameRenderer.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Engine::Sdl::HeadlessRenderer;
using Engine::Sdl::Rgba8;

namespace {

constexpr Color kBackground{0.1f, 0.2f, 0.3f, 1};
constexpr Color kMeshColor{0.9f, 0.1f, 0.1f, 1};
constexpr Color kLineColor{1.0f, 0.85f, 0.1f, 1};
constexpr Color kImageColor{0.1f, 0.8f, 0.2f, 1};

Rgba8 Bytes(const Color& c) {
    auto b = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tolerance = 3) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") is not (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ")";
}

// A 540 x 960 portrait screen, a camera 10 world units high (96 pixels per unit, the world's
// origin at the screen's centre) and an overlay canvas of plain pixels.
class SdlRenderTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(540, 960);
        Toasts::Clear();
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = {0, 0, -10};
        camera = camGo->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        camera->backgroundColor = kBackground;
        canvasGo = GameObject::Create("Canvas");
        RectTransform::Of(canvasGo);
        canvasGo->AddComponent<Canvas>();
    }
    void TearDown() override {
        Toasts::Clear();
        EngineTest::TearDown();
    }

    // Screen pixel of a world point.
    static int Px(float worldX) { return int(std::lround(270 + worldX * 96)); }
    static int Py(float worldY) { return int(std::lround(480 + worldY * 96)); }

    MeshRenderer* AddQuad(const Vector3& at, float half, Color color) {
        auto* go = GameObject::Create("Quad");
        go->transform().localPosition = at;
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>("quad");
        std::vector<Vector3> v{{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        std::vector<uint32_t> t{0, 1, 2, 0, 2, 3};
        r->mesh->SetVertices(v);
        r->mesh->SetTriangles(t);
        r->SetSharedMaterial(std::make_shared<Material>(Material::kDefaultShader, color));
        return r;
    }

    LineRenderer* AddLine(std::vector<Vector3> points, float width, bool caps, bool joins) {
        auto* r = GameObject::Create("Line")->AddComponent<LineRenderer>();
        r->SetPositions(points);
        r->startWidth = r->endWidth = width;
        r->startColor = r->endColor = kLineColor;
        r->numCapVertices = caps ? 6 : 0;
        r->numCornerVertices = joins ? 6 : 0;
        return r;
    }

    template <class G>
    G* AddGraphic(Vector2 center, Vector2 size) {
        auto* go = GameObject::Create("Graphic", canvasGo);
        auto* rt = RectTransform::Of(go);
        rt->anchoredPosition = {center.x - 270, center.y - 480};  // anchors at the screen's centre
        rt->sizeDelta = size;
        return go->AddComponent<G>();
    }

    Rgba8 At(int x, int y) const { return renderer->PixelAt(x, y); }
    void Draw() {
        if (!renderer) renderer = std::make_unique<HeadlessRenderer>();
        ASSERT_TRUE(renderer->ready());
        renderer->Render();
    }
    int CountNear(int x0, int y0, int x1, int y1, Rgba8 want, int tolerance = 40) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(At(x, y), want, tolerance) ? 1 : 0;
        return n;
    }

    Camera* camera = nullptr;
    GameObject* canvasGo = nullptr;
    std::unique_ptr<HeadlessRenderer> renderer;
};

TEST_F(SdlRenderTest, ScreenshotShowsBackgroundMeshImageAndText) {
    AddQuad({0, 2, 0}, 1.0f, kMeshColor);
    AddGraphic<Image>({270, 280}, {100, 100})->color = kImageColor;
    auto* label = AddGraphic<Text>({270, 120}, {400, 60});
    label->text = "Level 1";
    label->fontSize = 40;
    label->color = Color::White();
    label->alignment = TextAnchor::MiddleCenter;
    Frame();
    Draw();

    EXPECT_TRUE(Near(At(5, 5), Bytes(kBackground))) << "corner";
    EXPECT_TRUE(Near(At(530, 950), Bytes(kBackground))) << "corner";
    // The quad spans world (-1..1, 1..3): its centre, just inside its corners, and just outside.
    EXPECT_TRUE(Near(At(Px(0), Py(2)), Bytes(kMeshColor)));
    EXPECT_TRUE(Near(At(Px(-1) + 2, Py(1) + 2), Bytes(kMeshColor)));
    EXPECT_TRUE(Near(At(Px(1) - 2, Py(3) - 2), Bytes(kMeshColor)));
    EXPECT_TRUE(Near(At(Px(1) + 2, Py(2)), Bytes(kBackground)));
    EXPECT_TRUE(Near(At(Px(0), Py(3) + 2), Bytes(kBackground)));
    // The image fills its rectangle 220..320 x 230..330.
    EXPECT_TRUE(Near(At(270, 280), Bytes(kImageColor)));
    EXPECT_TRUE(Near(At(222, 232), Bytes(kImageColor)));
    EXPECT_TRUE(Near(At(318, 328), Bytes(kImageColor)));
    EXPECT_TRUE(Near(At(216, 280), Bytes(kBackground)));
    // Text: white glyph pixels inside its box, none outside it.
    int glyphs = CountNear(70, 90, 470, 150, Bytes(Color::White()), 60);
    EXPECT_GT(glyphs, 200) << "the label's glyphs";
    EXPECT_EQ(CountNear(70, 160, 470, 200, Bytes(Color::White()), 60), 0);

    // The same picture as a PNG file.
    auto path = std::filesystem::temp_directory_path() / "sw_sdl_render_test.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path.string()));
    SDL_Surface* png = IMG_Load(path.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
}

TEST_F(SdlRenderTest, EdgesAreSmoothedByFeatheringOrSupersampling) {
    // A white quad turned by 30 degrees and a white diagonal line on black: along their edges
    // smoothed pictures have blended pixels; an unsmoothed one has none.
    auto* quad = AddQuad({0, 1.5f, 0}, 1.2f, Color::White());
    quad->transform().SetLocalEulerAngles({0, 0, 30});
    auto* line = AddLine({{-2, -2, 0}, {2, -3.5f, 0}}, 0.3f, true, false);
    line->startColor = line->endColor = Color::White();
    camera->backgroundColor = Color::Black();
    Frame();
    Draw();
    auto blends = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 540; ++x) {
                Rgba8 p = At(x, y);
                n += (p.r > 25 && p.r < 230) ? 1 : 0;
            }
        return n;
    };
    struct Case {
        const char* name;
        bool feather;
        int supersample;
        bool smooth;
    };
    for (Case c : {Case{"feathered (default)", true, 1, true}, Case{"supersampled", false, 2, true},
                   Case{"none", false, 1, false}}) {
        SCOPED_TRACE(c.name);
        renderer->frame()->SetFeathering(c.feather);
        renderer->frame()->SetSupersample(c.supersample);
        renderer->Render();
        int quadEdges = blends(Py(0), 960), lineEdges = blends(0, Py(0));
        if (c.smooth) {
            EXPECT_GT(quadEdges, 300) << "a blended pixel for every few along each of the four edges";
            EXPECT_GT(lineEdges, 400) << "both sides of the line";
        } else {
            EXPECT_LT(quadEdges, 50);
            EXPECT_LT(lineEdges, 50);
        }
        // Inside stays solid, outside stays clear.
        EXPECT_TRUE(Near(At(Px(0), Py(1.5f)), Rgba8{255, 255, 255, 255}));
        EXPECT_TRUE(Near(At(Px(0), Py(-0.5f)), Rgba8{0, 0, 0, 255}));
    }
}

TEST_F(SdlRenderTest, LineCapsAndJoinsAreRoundOnlyWhenAsked) {
    // A line from (-1, -2) to (1, -2), then up to (1, 0): 0.5 units (48 px) wide, radius 24 px.
    struct Case {
        bool caps, joins;
    };
    for (Case c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message() << "caps " << c.caps << " joins " << c.joins);
        Runtime::Reset();
        SetUp();
        renderer.reset();
        AddLine({{-1, -2, 0}, {1, -2, 0}, {1, 0, 0}}, 0.5f, c.caps, c.joins);
        Frame();
        Draw();
        const Rgba8 line = Bytes(kLineColor), bg = Bytes(kBackground);
        const int sx = Px(-1), y = Py(-2), cx = Px(1);
        EXPECT_TRUE(Near(At(Px(0), y), line)) << "body";
        // Beyond the start: inside the cap's half disc, and outside its circle but inside the
        // square a flat cap with extension would fill.
        EXPECT_TRUE(Near(At(sx - 16, y), c.caps ? line : bg)) << "start cap";
        EXPECT_TRUE(Near(At(sx - 17, y + 21), bg)) << "cap is round, not square";
        // The outer corner at (cx, y) lies towards bottom-right: 0.9 r along the diagonal is
        // inside a round join, outside a bevel; the miter's tip (r, r) is outside both.
        const int d = int(24 * 0.9f / std::sqrt(2.0f));
        EXPECT_TRUE(Near(At(cx + d, y - d), c.joins ? line : bg)) << "round join";
        EXPECT_TRUE(Near(At(cx + 22, y - 22), bg)) << "no miter";
        // The bevel closes the gap at the corner: no notch at 0.5 r along the diagonal.
        EXPECT_TRUE(Near(At(cx + 8, y - 8), line)) << "join fills the corner";
    }
}

TEST_F(SdlRenderTest, ImagesDrawTheirSpriteAndFillAmount) {
    // A sprite: left half blue, right half yellow.
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[size_t(y * 8 + x) * 4];
            bool left = x < 4;
            p[0] = left ? 0 : 255;
            p[1] = left ? 0 : 255;
            p[2] = left ? 255 : 0;
            p[3] = 255;
        }
    auto sprite = Sprite::Create("halves", 8, 4, px);
    ASSERT_NE(sprite, nullptr);
    auto* pic = AddGraphic<Image>({140, 800}, {160, 80});
    pic->sprite = sprite;

    // A horizontal fill of 0.5 from the left: the left half only, showing the left of the picture.
    auto* bar = AddGraphic<Image>({400, 800}, {160, 80});
    bar->sprite = sprite;
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.5f;

    // Radial fills of a quarter: from the top clockwise covers the top-right quadrant; from
    // the right counter-clockwise the top-right quadrant too; from the bottom clockwise the
    // bottom-left one.
    struct Radial {
        Vector2 center;
        int origin;
        bool clockwise;
        int quadrantX, quadrantY;  // +1 / -1: which quadrant is filled
    };
    const Radial radials[] = {{{100, 500}, 2, true, +1, +1}, {{270, 500}, 1, false, +1, +1}, {{440, 500}, 0, true, -1, -1}};
    for (const Radial& r : radials) {
        auto* img = AddGraphic<Image>(r.center, {120, 120});
        img->color = kImageColor;
        img->type = Image::Type::Filled;
        img->fillMethod = Image::FillMethod::Radial360;
        img->fillOrigin = r.origin;
        img->fillClockwise = r.clockwise;
        img->fillAmount = 0.25f;
    }
    // A group at half alpha fades its image: the draw item's colour carries the alpha.
    auto* fadedGo = GameObject::Create("Faded", canvasGo);
    fadedGo->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* faded = GameObject::Create("Img", fadedGo);
    RectTransform::Of(faded)->anchoredPosition = {0, -300};
    faded->AddComponent<Image>()->color = Color::White();
    Frame();
    Draw();

    const Rgba8 blue{0, 0, 255, 255}, yellow{255, 255, 0, 255}, bg = Bytes(kBackground);
    EXPECT_TRUE(Near(At(90, 800), blue));
    EXPECT_TRUE(Near(At(190, 800), yellow));
    EXPECT_TRUE(Near(At(340, 800), blue)) << "the filled half shows the left of the picture";
    EXPECT_TRUE(Near(At(375, 800), blue));
    EXPECT_TRUE(Near(At(440, 800), bg)) << "the unfilled half";
    for (const Radial& r : radials) {
        SCOPED_TRACE(::testing::Message() << "radial origin " << r.origin << " clockwise " << r.clockwise);
        int cx = int(r.center.x), cy = int(r.center.y);
        EXPECT_TRUE(Near(At(cx + 30 * r.quadrantX, cy + 30 * r.quadrantY), Bytes(kImageColor)));
        EXPECT_TRUE(Near(At(cx - 30 * r.quadrantX, cy + 30 * r.quadrantY), bg));
        EXPECT_TRUE(Near(At(cx + 30 * r.quadrantX, cy - 30 * r.quadrantY), bg));
        EXPECT_TRUE(Near(At(cx - 30 * r.quadrantX, cy - 30 * r.quadrantY), bg));
    }
    Rgba8 half = At(270, 180);
    EXPECT_TRUE(Near(half, Rgba8{uint8_t((255 + bg.r) / 2), uint8_t((255 + bg.g) / 2), uint8_t((255 + bg.b) / 2), 255}))
        << "half alpha over the background";
}

TEST_F(SdlRenderTest, LargePanelsCoverAndDimExactly) {
    // A dialog: a translucent dimming backdrop over the level, then an opaque panel; the
    // software renderer draws both with its own fills, which must give the blended colours.
    AddQuad({0, 0, 0}, 1.0f, kMeshColor);
    auto* dim = AddGraphic<Image>({270, 480}, {540, 960});
    dim->color = Color{0, 0, 0, 0.5f};
    auto* panel = AddGraphic<Image>({270, 200}, {400, 200});
    panel->color = kImageColor;
    auto* offScreen = AddGraphic<Image>({540, 900}, {300, 200});  // half outside the screen
    offScreen->color = Color{1, 1, 1, 0.5f};
    Frame();
    Draw();
    auto half = [](Rgba8 c) { return Rgba8{uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2), 255}; };
    EXPECT_TRUE(Near(At(Px(0), Py(0)), half(Bytes(kMeshColor)))) << "the mesh, dimmed";
    EXPECT_TRUE(Near(At(20, 600), half(Bytes(kBackground)))) << "the background, dimmed";
    EXPECT_TRUE(Near(At(270, 200), Bytes(kImageColor))) << "the opaque panel";
    EXPECT_TRUE(Near(At(75, 200), Bytes(kImageColor)) && Near(At(60, 200), half(Bytes(kBackground))))
        << "its edges where they belong";
    const Rgba8 dimBg = half(Bytes(kBackground));
    EXPECT_TRUE(Near(At(500, 900), Rgba8{uint8_t((255 + dimBg.r) / 2), uint8_t((255 + dimBg.g) / 2),
                                         uint8_t((255 + dimBg.b) / 2), 255}))
        << "clipped at the screen's edge";
    EXPECT_FALSE(renderer->frame()->stats().hiddenByPanel);

    // A full-screen opaque panel hides the world: it is not drawn at all.
    dim->color = Color{0.2f, 0.2f, 0.2f, 1};
    Frame();
    renderer->Render();
    EXPECT_TRUE(renderer->frame()->stats().hiddenByPanel);
    EXPECT_TRUE(Near(At(Px(0), Py(0)), Rgba8{51, 51, 51, 255}));
    EXPECT_TRUE(Near(At(270, 200), Bytes(kImageColor))) << "what lies in front of the panel still shows";
}

TEST_F(SdlRenderTest, ParticlesShowAsDotsAroundTheEmitter) {
    auto* go = GameObject::Create("Burst");
    go->transform().localPosition = {0, -3, 0};
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startColor = kLineColor;
    ps->startSpeed = 2;
    ps->startSize = 0.2f;
    ps->burstCount = 40;
    ps->fadeOut = false;
    ps->Play();
    Frame(15);  // a quarter second: the dots are about half a unit out
    Draw();
    int dots = CountNear(Px(-1.5f), Py(-4.5f), Px(1.5f), Py(-1.5f), Bytes(kLineColor), 30);
    EXPECT_GT(dots, 40 * 50) << "forty dots of about 19 px across";
    EXPECT_TRUE(Near(At(Px(0), Py(-3)), Bytes(kBackground))) << "they have left the centre";
}

TEST_F(SdlRenderTest, ToastIsABubbleNearTheBottomForItsTime) {
    Frame();
    Toasts::Show("No internet connection", false);
    Frame(12);  // past the fade-in
    Draw();
    SDL_FRect r = renderer->frame()->lastToastRect();
    ASSERT_GT(r.w, 100);
    EXPECT_GT(r.y + r.h, 960 * 0.8f) << "near the bottom";
    EXPECT_LT(r.y + r.h, 960.0f);
    int glyphs = CountNear(int(r.x), 960 - int(r.y + r.h), int(r.x + r.w), 960 - int(r.y), Rgba8{255, 255, 255, 255}, 60);
    EXPECT_GT(glyphs, 100);
    // The bubble is whole: dark along its top and bottom edges at both ends, past its round ends
    // the background. (Output rows run top-down; PixelAt counts from the bottom.)
    const Rgba8 bubble{31, 31, 31, 255};
    const int top = 960 - int(r.y) - 4, bottom = 960 - int(r.y + r.h) + 4;
    for (float f : {0.2f, 0.5f, 0.8f}) {
        int x = int(r.x + r.w * f);
        EXPECT_TRUE(Near(At(x, top), bubble, 12)) << "top edge at " << f;
        EXPECT_TRUE(Near(At(x, bottom), bubble, 12)) << "bottom edge at " << f;
    }
    EXPECT_TRUE(Near(At(int(r.x) + 2, top), Bytes(kBackground))) << "round end";

    Frame(int(Toasts::ShortDuration * 60) + 5);
    Draw();
    EXPECT_EQ(renderer->frame()->lastToastRect().w, 0) << "gone after its short time";
}

TEST_F(SdlRenderTest, PulseBrightensThePictureBriefly) {
    Frame();
    Draw();
    Rgba8 before = At(270, 480);
    renderer->frame()->Pulse();
    Frame();
    Draw();
    Rgba8 during = At(270, 480);
    EXPECT_GT(during.r, before.r + 20);
    EXPECT_GT(during.b, before.b + 20);
    Frame(6);  // 0.1 s later
    Draw();
    EXPECT_TRUE(Near(At(270, 480), before));
    EXPECT_FALSE(renderer->frame()->pulseVisible());
}

TEST_F(SdlRenderTest, AttachedRendererDrawsEveryFrameUntilTheWorldIsReset) {
    renderer = std::make_unique<HeadlessRenderer>();
    renderer->Attach();
    Frame(3);
    EXPECT_EQ(renderer->framesDrawn(), 3);
    Runtime::Reset();
    EXPECT_FALSE(renderer->attached());
    // A hook of the new world must not be removed by the stale one's detach.
    int calls = 0;
    Runtime::Get().AddPhaseHook(FramePhase::Render, [&calls] { ++calls; });
    renderer->Detach();
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(renderer->framesDrawn(), 3);
}

TEST_F(SdlRenderTest, SteadyFrameAllocatesNothing) {
    for (int i = 0; i < 6; ++i) {
        auto* quad = AddQuad({-2.0f + 0.8f * float(i), 1.5f, 0}, 0.3f, kMeshColor);
        quad->sortingOrder = i;
    }
    AddLine({{-2, -1, 0}, {0, -2, 0}, {2, -1, 0}}, 0.3f, true, true);
    auto* ps = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->burstCount = 20;
    auto* label = AddGraphic<Text>({270, 900}, {300, 50});
    label->text = "Level 12";
    label->fontSize = 32;
    AddGraphic<Image>({270, 100}, {200, 40})->color = kImageColor;
    Draw();
    for (int i = 0; i < 5; ++i) {
        Frame();
        renderer->Render();
    }
    Testing::AllocCounter allocations;
    for (int i = 0; i < 10; ++i) renderer->Render();
    EXPECT_EQ(allocations.Allocations(), 0u);
    EXPECT_GT(renderer->frame()->stats().triangles, 30u);
}

}  // namespace
