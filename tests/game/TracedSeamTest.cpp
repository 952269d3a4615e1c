// A traced stroke is solid colour from edge to edge: a vertical and a horizontal traced segment,
// at several sub-pixel placements, in the trace colour and in the failure flash, show no pixel
// of the background or of the base line inside the stroke.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "src/game/GameManager.h"
#include "tests/game/LevelFixture.h"

namespace {

using Engine::Sdl::Rgba8;

bool Near(Rgba8 c, const Engine::Color& want, int tolerance = 6) {
    return std::abs(c.r - int(std::lround(want.r * 255))) <= tolerance &&
           std::abs(c.g - int(std::lround(want.g * 255))) <= tolerance &&
           std::abs(c.b - int(std::lround(want.b * 255))) <= tolerance;
}

// An L of a vertical segment a-b and a horizontal one b-c, moved by `shift` world units so that
// the strokes' edges fall at different places within a pixel.
class TracedSeamTest : public Testing::LevelFixture, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(renderer.ready());
        const float d = GetParam();
        char json[320];
        std::snprintf(json, sizeof json,
                      R"({"nodes": [{"id": "a", "pos": [%.4f, -3]}, {"id": "b", "pos": [%.4f, 3]},
                                    {"id": "c", "pos": [3, %.4f]}],
                          "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}]})",
                      d, d, 3 + d);
        Load(json);
        // Up the vertical segment and most of the way along the horizontal one.
        finger.Press({d, -3}).Step();
        finger.DragAlong(Line({d, -3}, {d, 3}, 30), 6.0f);
        finger.DragAlong(Line({d, 3}, {2.0f, 3 + d}, 20), 6.0f);
        ASSERT_TRUE(tracer->isDrawing);
    }

    // Pixels of the stroke that are not `color`, across `lines` scan lines of `span` pixels
    // centred on the screen point of world (x, y); vertical scans cross a horizontal stroke.
    // Inside the stroke means between the first and the last pixel of its colour on the line.
    int Holes(float x, float y, bool acrossVertical, const Engine::Color& color, int lines = 160) {
        const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint({x, y, 0});
        const int cx = int(std::lround(s.x)), cy = int(std::lround(s.y)), span = 24;
        int holes = 0, crossed = 0;
        for (int l = -lines / 2; l < lines / 2; ++l) {
            auto at = [&](int k) {
                return acrossVertical ? renderer.PixelAt(cx + k, cy + l) : renderer.PixelAt(cx + l, cy + k);
            };
            int first = span, last = -span;
            for (int k = -span; k < span; ++k)
                if (Near(at(k), color)) first = std::min(first, k), last = std::max(last, k);
            if (first > last) continue;
            ++crossed;
            for (int k = first; k <= last; ++k) holes += !Near(at(k), color);
        }
        EXPECT_EQ(crossed, lines) << "every scan line crosses the stroke";
        return holes;
    }

    Engine::Sdl::HeadlessRenderer renderer;
};

TEST_P(TracedSeamTest, StrokesAreSolidInTheTraceColourAndTheFailureFlash) {
    const float d = GetParam();
    const DayNightModeTheme& theme = GameManager::CurrentTheme();
    renderer.Render();
    EXPECT_EQ(Holes(d, 0, true, theme.lineTraceColor), 0) << "vertical, tracing";
    EXPECT_EQ(Holes(1.0f, 3 + d, false, theme.lineTraceColor, 100), 0) << "horizontal, tracing";

    // Lifting the finger fails the attempt: the visited segments flash in the failure colour.
    finger.Release().Step();
    ASSERT_EQ(Count("failed"), 1);
    renderer.Render();
    EXPECT_EQ(Holes(d, 0, true, theme.failureLineColor), 0) << "vertical, failure flash";
    EXPECT_EQ(Holes(1.0f, 3 + d, false, theme.failureLineColor, 100), 0) << "horizontal, failure flash";
}

INSTANTIATE_TEST_SUITE_P(SubPixelPlacements, TracedSeamTest, ::testing::Values(0.0f, 0.0026f, 0.0052f, 0.0078f));

}  // namespace
