// The cached layer changes nothing in the picture: the Gameplay scene with its HUD, drawn every
// frame by a renderer that keeps the layer, matches pixel for pixel a renderer that draws
// everything, before a stroke, while tracing, at a finished segment, in the failure flash, at
// the win and after a theme change; and in steady frames of a stroke the layer is not redrawn.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>

#include "engine/sdl/FrameRenderer.h"
#include "engine/sdl/HeadlessRenderer.h"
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
        SDL_Surface* a = cached.surface();
        SDL_Surface* b = plain.surface();
        if (a->w != b->w || a->h != b->h) return -1;
        int diff = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const uint32_t*>(a->pixels) + size_t(y) * size_t(a->pitch / 4);
            const auto* rb = static_cast<const uint32_t*>(b->pixels) + size_t(y) * size_t(b->pitch / 4);
            for (int x = 0; x < a->w; ++x) diff += ra[x] != rb[x];
        }
        return diff;
    }
    Engine::Sdl::HeadlessRenderer cached, plain;
};

TEST_F(LayerCacheTest, TheCachedPictureIsTheFullPictureThroughAStroke) {
    StartHud();
    cached.Attach();
    Frame(40);
    const Engine::Sdl::FrameRenderer& frame = *cached.frame();
    EXPECT_GT(frame.stats().cachedRenderers, 0) << "the base drawing is in the layer";
    EXPECT_EQ(Differences(), 0) << "before the stroke";

    finger.Press({-3, 0}).Step();
    finger.DragAlong(Line({-3, 0}, {-1.5f, 0}, 15), 6.0f);
    const int64_t builds = frame.layerBuilds();
    finger.DragAlong(Line({-1.5f, 0}, {-0.8f, 0}, 10), 6.0f);
    EXPECT_EQ(frame.layerBuilds(), builds) << "steady frames of a stroke copy the layer";
    EXPECT_EQ(Differences(), 0) << "mid-stroke";

    finger.DragAlong(Line({-0.8f, 0}, {0, 0.5f}, 10), 6.0f);
    ASSERT_TRUE(Seg(0)->isPermanent);
    Frame(3);
    EXPECT_EQ(Differences(), 0) << "a finished segment, the stroke on the next";

    finger.Release().Step();
    ASSERT_EQ(Count("failed"), 1);
    EXPECT_EQ(Differences(), 0) << "the failure flash";
    Frame(20);
    EXPECT_EQ(Differences(), 0) << "cleared";

    Win();
    Frame(60);
    EXPECT_EQ(Differences(), 0) << "the won level under the success presentation";

    gm->SetDayNightMode(true);
    Frame(2);
    EXPECT_EQ(Differences(), 0) << "the night theme";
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
