// The cached layer changes nothing in the picture: the Gameplay scene with its HUD, drawn every
// frame by a renderer that keeps the layer, matches pixel for pixel a renderer that draws
// everything, before a stroke, while tracing, at a finished segment, in the failure flash, at
// the win, after a theme change, with a dialog opening and open, after a new screen size and
// with an interface item over the stroke being drawn; in steady frames of a stroke neither the
// world's layer nor the one with the HUD is redrawn, and they are redrawn when the theme, a
// text, the screen size or a dialog changes the picture.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/sdl/FrameRenderer.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "src/presentation/SettingsPanel.h"
#include "tests/game/HudFixture.h"

namespace {

class LayerCacheTest : public Testing::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        ASSERT_TRUE(cached.ready());
        ASSERT_TRUE(plain.ready());
        plain.frame()->SetLayerCache(false);
    }
    // Pixels that differ between the cached renderer's last frame and a full drawing now.
    int Differences() {
        plain.Render();
        return Differences(cached.surface(), plain.surface());
    }
    static int Differences(SDL_Surface* a, SDL_Surface* b) {
        if (a->w != b->w || a->h != b->h) return -1;
        int diff = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const uint32_t*>(a->pixels) + size_t(y) * size_t(a->pitch / 4);
            const auto* rb = static_cast<const uint32_t*>(b->pixels) + size_t(y) * size_t(b->pitch / 4);
            for (int x = 0; x < a->w; ++x) diff += ra[x] != rb[x];
        }
        return diff;
    }
    const Engine::Sdl::FrameRenderer& frame() { return *cached.frame(); }
    Engine::Sdl::HeadlessRenderer cached, plain;
};

TEST_F(LayerCacheTest, TheCachedPictureIsTheFullPictureThroughAStroke) {
    StartHud();
    cached.Attach();
    Frame(70);  // the bar's buttons have popped in
    const Engine::Sdl::FrameRenderer& frame = *cached.frame();
    EXPECT_GT(frame.stats().cachedRenderers, 0) << "the base drawing is in the layer";
    EXPECT_EQ(Differences(), 0) << "before the stroke";

    finger.Press({-3, 0}).Step();
    finger.DragAlong(Line({-3, 0}, {-1.5f, 0}, 15), 6.0f);
    const int64_t builds = frame.layerBuilds(), hudBuilds = frame.interfaceLayerBuilds();
    finger.DragAlong(Line({-1.5f, 0}, {-0.8f, 0}, 10), 6.0f);
    EXPECT_EQ(frame.layerBuilds(), builds) << "steady frames of a stroke copy the layer";
    EXPECT_EQ(frame.interfaceLayerBuilds(), hudBuilds) << "and the HUD's part of it";
    EXPECT_EQ(frame.stats().cachedUiItems, frame.stats().uiItems) << "the whole HUD is clear of the stroke";
    EXPECT_EQ(Differences(), 0) << "mid-stroke";

    finger.DragAlong(Line({-0.8f, 0}, {0, 0.5f}, 10), 6.0f);
    ASSERT_TRUE(Seg(0)->isPermanent);
    Frame(3);
    EXPECT_EQ(Differences(), 0) << "a finished segment, the stroke on the next";

    const int64_t worldBefore = frame.layerBuilds(), hudBefore = frame.interfaceLayerBuilds();
    finger.Release().Step();
    ASSERT_EQ(Count("failed"), 1);
    EXPECT_EQ(Differences(), 0) << "the failure flash";
    for (int i = 0; i < 20; ++i) {
        Frame();
        if (i % 4 == 0) {
            EXPECT_EQ(Differences(), 0) << "the failure sequence, frame " << i;
        }
    }
    EXPECT_EQ(Differences(), 0) << "cleared";
    // The flash and the shake change the world's layer nearly every frame; the HUD is drawn
    // live over it meanwhile rather than into a layer made again each time.
    EXPECT_GT(frame.layerBuilds() - worldBefore, 10);
    EXPECT_LE(frame.interfaceLayerBuilds() - hudBefore, 2);

    Win();
    Frame(60);
    EXPECT_EQ(Differences(), 0) << "the won level under the success presentation";

    gm->SetDayNightMode(true);
    Frame(2);
    EXPECT_EQ(Differences(), 0) << "the night theme";
}

TEST_F(LayerCacheTest, TheHudLayerFollowsThemesTextsDialogsAndTheScreenSize) {
    StartHud();
    cached.Attach();
    Frame(70);  // the bar's buttons have popped in
    const Engine::Sdl::FrameRenderer* frame = cached.frame();
    ASSERT_GT(frame->stats().cachedUiItems, 0);
    int64_t builds = frame->interfaceLayerBuilds();
    Frame(30);
    EXPECT_EQ(frame->interfaceLayerBuilds(), builds) << "a still screen draws the layer once";

    // Each change: the changed picture, the same as a full drawing on every frame from the
    // first, and the layer drawn again at most twice (without the changed item, then with it).
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the night theme", [&] { gm->SetDayNightMode(true); }},
        {"a new label", [&] { ui->levelNumTextGameplay->text = "LEVEL 12"; }},
        {"a recoloured label", [&] { ui->levelNumTextGameplay->color = Engine::Color(0.8f, 0.2f, 0.2f, 1); }},
        {"the day theme", [&] { gm->SetDayNightMode(false); }},
    };
    for (const Change& change : changes) {
        change.make();
        for (int i = 0; i < 3; ++i) {
            Frame();
            EXPECT_EQ(Differences(), 0) << change.what << ", frame " << i;
        }
        EXPECT_GT(frame->interfaceLayerBuilds(), builds) << change.what;
        EXPECT_LE(frame->interfaceLayerBuilds(), builds + 2) << change.what;
        EXPECT_EQ(frame->stats().cachedUiItems, frame->stats().uiItems) << change.what;
        builds = frame->interfaceLayerBuilds();
        Frame(5);
        EXPECT_EQ(frame->interfaceLayerBuilds(), builds) << change.what << ": steady again";
    }

    // One item settles in the frame another changes: as many items in the layer as before,
    // but not the same ones.
    Engine::RectTransform::Of(ui->levelNumTextGameplay->gameObject())->anchoredPosition.y -= 4;
    Frame();
    ui->settingsUiBtn->color = Engine::Color(0.5f, 0.9f, 0.5f, 1);
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(Differences(), 0) << "a label settling as a button changes, frame " << i;
    }

    // A dialog: its entrance drawn live over the cached HUD, then the whole dialog cached.
    ui->OpenSettingsPanel();
    for (int i = 0; i < 60; ++i) {  // the card, then its switches one by one
        Frame();
        if (i % 4 == 0) {
            EXPECT_EQ(Differences(), 0) << "the dialog's entrance, frame " << i;
        }
    }
    builds = frame->interfaceLayerBuilds();
    Frame(10);
    EXPECT_EQ(frame->interfaceLayerBuilds(), builds) << "the open dialog stands still";
    EXPECT_EQ(frame->stats().cachedUiItems, frame->stats().uiItems);
    EXPECT_EQ(Differences(), 0) << "the open dialog";
    ui->settingsPopUp->GetComponent<SettingsPanel>()->ClosePanel();
    for (int i = 0; i < 30; ++i) {
        Frame();
        if (i % 4 == 0) {
            EXPECT_EQ(Differences(), 0) << "the dialog closing, frame " << i;
        }
    }

    // Another screen size: a new output, the layer drawn for it.
    Engine::Screen::SetResolution(600, 800);
    Frame(3);
    EXPECT_EQ(cached.width(), 600);
    EXPECT_EQ(Differences(), 0) << "the new screen size";
    frame = cached.frame();
    builds = frame->interfaceLayerBuilds();
    EXPECT_GT(builds, 0);
    Frame(5);
    EXPECT_EQ(frame->interfaceLayerBuilds(), builds);
    EXPECT_GT(frame->stats().cachedUiItems, 0);
}

TEST_F(LayerCacheTest, AnInterfaceItemOverTheLiveStrokeIsDrawnLiveOverIt) {
    // The label moved down onto the first segment: while the tube grows under it, drawing the
    // label into the layer (under the tube) would hide the letters; it stays live instead,
    // and the items clear of the stroke stay in the layer.
    StartHud();
    cached.Attach();
    Frame(70);
    auto* label = Engine::RectTransform::Of(ui->levelNumTextGameplay->gameObject());
    const Engine::Vector3 over = Engine::Camera::main()->WorldToScreenPoint({-1.5f, 0, 0});
    const Engine::Vector2 centre = label->GetScreenRect().Center();
    const float scale = label->gameObject()->GetComponentInParent<Engine::Canvas>()->scaleFactor();
    label->anchoredPosition.x += (over.x - centre.x) / scale;
    label->anchoredPosition.y += (over.y - centre.y) / scale;
    Frame(3);
    EXPECT_EQ(frame().stats().cachedUiItems, frame().stats().uiItems) << "nothing is drawn live yet";
    finger.Press({-3, 0}).Step();
    finger.DragAlong(Line({-3, 0}, {-1.0f, 0}, 20), 6.0f);
    ASSERT_TRUE(tracer->isDrawing);
    EXPECT_EQ(Differences(), 0) << "the letters over the tube";
    EXPECT_LT(frame().stats().cachedUiItems, frame().stats().uiItems) << "the label is drawn live";
    EXPECT_GT(frame().stats().cachedUiItems, 0) << "the bar is still cached";
}

TEST_F(LayerCacheTest, OnAnOutputWithoutAlphaAsAWindowsTheCachedPictureIsTheFullPicture) {
    // A window's framebuffer has no alpha channel: the layers take its format, and the bytes
    // are the full drawing's, the unused one included.
    Engine::Sdl::HeadlessRenderer window(SDL_PIXELFORMAT_RGB888), windowPlain(SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(window.ready());
    windowPlain.frame()->SetLayerCache(false);
    StartHud();
    window.Attach();
    Frame(70);
    auto differences = [&] {
        windowPlain.Render();
        return Differences(window.surface(), windowPlain.surface());
    };
    EXPECT_EQ(differences(), 0) << "before the stroke";
    finger.Press({-3, 0}).Step();
    finger.DragAlong(Line({-3, 0}, {-1.2f, 0}, 20), 6.0f);
    EXPECT_GT(window.frame()->stats().cachedUiItems, 0);
    EXPECT_EQ(differences(), 0) << "mid-stroke";
    ui->OpenSettingsPanel();
    Frame(60);
    EXPECT_EQ(differences(), 0) << "a dialog";
}

TEST_F(LayerCacheTest, InAWindowTheCachedPictureIsTheFullPicture) {
    // The window's own framebuffer, as the game draws on it.
    Engine::Sdl::WindowConfig config;
    config.allowHeadlessDriver = true;
    Engine::Sdl::SdlWindow window;
    if (window.Open(config) != Engine::Sdl::SdlWindow::OpenResult::Ok) GTEST_SKIP() << "no window here";
    StartHud();
    Frame(70);
    auto picture = [&](bool layer) {
        window.frame()->SetLayerCache(layer);
        window.Draw();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window.renderer(), &w, &h);
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        EXPECT_EQ(SDL_RenderReadPixels(window.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
        return px;
    };
    auto differences = [&] {
        window.frame()->SetLayerCache(true);
        for (int i = 0; i < 3; ++i) window.Draw();  // the world's layer settles, then the HUD's is made
        const std::vector<uint32_t> cachedPx = picture(true);
        EXPECT_GT(window.frame()->stats().cachedUiItems, 0);
        const std::vector<uint32_t> plainPx = picture(false);
        int diff = 0;
        for (size_t i = 0; i < cachedPx.size() && i < plainPx.size(); ++i) diff += cachedPx[i] != plainPx[i];
        return diff;
    };
    EXPECT_EQ(differences(), 0) << "before the stroke";
    finger.Press({-3, 0}).Step();
    finger.DragAlong(Line({-3, 0}, {-1.2f, 0}, 20), 6.0f);
    EXPECT_EQ(differences(), 0) << "mid-stroke";
    ui->OpenSettingsPanel();
    Frame(60);
    EXPECT_EQ(differences(), 0) << "a dialog";
    window.Close();
}

TEST_F(LayerCacheTest, TheTutorialOverItsOpaquePanelIsCachedAroundItsDemonstration) {
    // A first launch: the tutorial covers the level with an opaque panel; its text and drawing
    // stand still while the demonstration's stroke and hand move over them.
    StartHud(3, true);
    cached.Attach();
    Frame(30);
    ASSERT_TRUE(ui->initialTutorialPopUp->activeInHierarchy());
    for (int i = 0; i < 60; ++i) {
        Frame();
        if (i % 6 == 0) {
            EXPECT_EQ(Differences(), 0) << "frame " << i;
        }
    }
    EXPECT_TRUE(frame().stats().hiddenByPanel);
    EXPECT_GT(frame().stats().cachedUiItems, 2) << "the panel, the text, the drawing";
    EXPECT_LT(frame().stats().cachedUiItems, frame().stats().uiItems) << "the moving hand";
}

TEST_F(LayerCacheTest, AWorldThatChangesEveryFrameStillHasTheInterfaceCached) {
    // A splash-like screen: one drawn object, recoloured every frame, so no part of the world
    // stands still; over it a title, a panel and a bar that grows.
    auto* camGo = Engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<Engine::Camera>();
    cam->orthographicSize = 5;
    auto* quad = Engine::GameObject::Create("Quad")->AddComponent<Engine::MeshRenderer>();
    quad->mesh = std::make_shared<Engine::Mesh>("quad");
    const Engine::Vector3 corners[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    quad->mesh->SetVertices(corners);
    quad->mesh->SetTriangles(triangles);
    quad->SetMaterial(std::make_shared<Engine::Material>(Engine::Material::kDefaultShader, Engine::Color(0.2f, 0.5f, 0.8f, 1)));
    auto* canvasGo = Engine::GameObject::Create("Canvas");
    Engine::RectTransform::Of(canvasGo);
    canvasGo->AddComponent<Engine::Canvas>();
    auto place = [&](const char* name, Engine::Vector2 at, Engine::Vector2 size) {
        auto* go = Engine::GameObject::Create(name, canvasGo);
        auto* rt = Engine::RectTransform::Of(go);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go;
    };
    auto* title = place("Title", {0, 380}, {400, 80})->AddComponent<Engine::Text>();
    title->text = "STROKEWISE";
    title->fontSize = 48;
    title->bold = true;
    title->alignment = Engine::TextAnchor::MiddleCenter;
    place("Panel", {0, -300}, {420, 160})->AddComponent<Engine::Image>()->color = Engine::Color(1, 1, 1, 0.6f);
    auto* bar = place("Bar", {0, -300}, {300, 16})->AddComponent<Engine::Image>();
    bar->type = Engine::Image::Type::Filled;
    bar->fillMethod = Engine::Image::FillMethod::Horizontal;
    cached.Attach();
    for (int i = 0; i < 40; ++i) {
        quad->material()->color.g = 0.3f + 0.01f * float(i);
        bar->fillAmount = 0.02f * float(i);
        Frame();
        if (i % 8 == 7) {
            EXPECT_EQ(Differences(), 0) << "frame " << i;
        }
    }
    EXPECT_EQ(frame().stats().cachedRenderers, 0);
    EXPECT_EQ(frame().stats().cachedUiItems, 2) << "the title and the panel; the bar grows over the panel";
}

TEST_F(LayerCacheTest, ALevelOfTheSameShapeElsewhereIsDrawnAfresh) {
    // The same segments and mesh sizes, moved: nothing but the geometry tells the two apart.
    auto level = [](float dx) {
        char json[256];
        std::snprintf(json, sizeof json,
                      R"({"nodes": [{"id": "a", "pos": [%.2f, -2]}, {"id": "b", "pos": [%.2f, 2]}, {"id": "c", "pos": [%.2f, 2]}],
                          "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c", "via": [[%.2f, 3]]}]})",
                      dx - 2, dx - 2, dx + 2, dx);
        return std::string(json);
    };
    cached.Attach();
    Load(level(-1.0f));
    Frame(5);
    EXPECT_EQ(Differences(), 0);
    Load(level(1.0f));
    Frame(5);
    EXPECT_GT(cached.frame()->stats().cachedRenderers, 0);
    EXPECT_EQ(Differences(), 0) << "the new level, not the old one";
}

}  // namespace
