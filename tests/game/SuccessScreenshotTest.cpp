// The level-complete screen through the real renderer, headless, on a level whose drawing
// fills the whole area a level may use: the finished drawing stays in view, the next button
// and the dimmer stay off it, and the level label stays readable, in both themes. Pictures go
// to build/screenshots.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/levels/SafeArea.h"
#include "engine/camera/Camera.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "tests/game/HudFixture.h"

namespace {

using Engine::Sdl::Rgba8;

class SuccessScreenshotTest : public Testing::HudFixture {
protected:
    static std::filesystem::path Folder() {
        std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }
    static bool Near(Rgba8 c, Engine::Color want, int tolerance) {
        return std::abs(c.r - int(std::lround(want.r * 255))) <= tolerance &&
               std::abs(c.g - int(std::lround(want.g * 255))) <= tolerance &&
               std::abs(c.b - int(std::lround(want.b * 255))) <= tolerance;
    }
    static Engine::Vector2 Screen(double x, double y) {
        const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint({float(x), float(y), 0});
        return {s.x, s.y};
    }
    // A rectangle on the edges of the level area: a closed loop from its bottom-left corner.
    void WriteFullLevel() {
        const LevelTool::SafeArea a = LevelTool::SafeArea::ForLevels();
        char json[512];
        std::snprintf(json, sizeof json,
                      R"({"nodes": [{"id": "a", "pos": [%.3f, %.3f]}, {"id": "b", "pos": [%.3f, %.3f]},
                                    {"id": "c", "pos": [%.3f, %.3f]}, {"id": "d", "pos": [%.3f, %.3f]}],
                          "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"},
                                       {"from": "c", "to": "d"}, {"from": "d", "to": "a"}]})",
                      a.left, a.bottom, a.right, a.bottom, a.right, a.top, a.left, a.top);
        std::ofstream(root / "assets" / "Levels" / "Level 1.json") << json;
        area = a;
    }
    LevelTool::SafeArea area{};
};

TEST_F(SuccessScreenshotTest, TheFinishedDrawingStaysInViewAndTheLabelReadableInBothThemes) {
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        Engine::Runtime::Reset();
        raises.clear();
        finger = Engine::InputSimulator();
        WriteFullLevel();
        Engine::PlayerPrefs::SetInt("FTUE", 1);
        StartGameplay({1});
        ui = UiManager::instance.Get();
        gm->SetDayNightMode(night);
        const DayNightModeTheme& theme = night ? gm->nightModeTheme : gm->dayModeTheme;
        Frame(70);

        // Around the rectangle from its bottom-left corner, and back to it.
        std::vector<Engine::Vector3> stroke;
        const double corners[5][2] = {{area.left, area.bottom}, {area.right, area.bottom}, {area.right, area.top},
                                      {area.left, area.top}, {area.left, area.bottom}};
        for (int c = 0; c < 4; ++c) {
            auto piece = Line({float(corners[c][0]), float(corners[c][1])}, {float(corners[c + 1][0]), float(corners[c + 1][1])}, 40);
            stroke.insert(stroke.end(), piece.begin() + (c ? 1 : 0), piece.end());
        }
        finger.Stroke(stroke, 12.0f, false);
        for (int i = 0; i < 30 && Count("complete") == 0; ++i) Frame();
        ASSERT_EQ(Count("complete"), 1) << "the rectangle is won";
        finger.Release();
        Frame(180);  // the next button has popped in, the badge has gone
        ASSERT_TRUE(ui->nextBtn->activeInHierarchy());

        Engine::Sdl::HeadlessRenderer renderer;
        ASSERT_TRUE(renderer.ready());
        renderer.Render();
        EXPECT_TRUE(renderer.SaveScreenshot((Folder() / (night ? "level-complete-night.png" : "level-complete-day.png")).string()));

        // Every edge of the drawing shows in the success colour, undimmed.
        int shown = 0, probes = 0;
        for (int c = 0; c < 4; ++c)
            for (int k = 1; k < 10; ++k) {
                const double t = k / 10.0;
                const Engine::Vector2 p = Screen(corners[c][0] + (corners[c + 1][0] - corners[c][0]) * t,
                                                 corners[c][1] + (corners[c + 1][1] - corners[c][1]) * t);
                ++probes;
                shown += Near(renderer.PixelAt(int(p.x), int(p.y)), theme.successLineColor, 30);
            }
        EXPECT_EQ(shown, probes) << "points of the finished drawing seen in the success colour";

        // The next button and the dimmer lie below the drawing.
        const Engine::Vector2 bottom = Screen(area.left, area.bottom);
        const Engine::Rect next = Engine::RectTransform::Of(ui->nextBtn.Get())->GetScreenRect();
        EXPECT_LT(next.y + next.height, bottom.y) << "the next button's top is under the drawing's bottom edge";
        const Engine::Rect band = Engine::RectTransform::Of(ui->levelCompleteScreen->gameObject())->GetScreenRect();
        EXPECT_LT(band.y + band.height, bottom.y) << "the dimmer's top is under the drawing's bottom edge";
        EXPECT_GT(ui->levelCompleteScreen->color.a, 0.6f) << "and it is dimming";

        // The label's letters in the theme's label colour.
        const Engine::Rect label = Engine::RectTransform::Of(ui->levelNumTextGameplay->gameObject())->GetScreenRect();
        int letters = 0;
        for (int x = int(label.x); x < int(label.x + label.width); ++x)
            letters += Near(renderer.PixelAt(x, int(label.Center().y)), theme.levelNumTextColor, 30);
        EXPECT_GT(letters, 10) << "the label reads in its own colour";
    }
}

}  // namespace
