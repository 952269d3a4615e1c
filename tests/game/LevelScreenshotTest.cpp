// A level through the real renderer, headless: the base drawing before a stroke, the traced
// part in the trace colour up to the finger, the success colour after the win.
#include <cmath>
#include <filesystem>

#include "engine/camera/Camera.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/ui/Text.h"
#include "tests/game/HudFixture.h"

namespace {

using Engine::Sdl::Rgba8;

// Pixels are looked up by world position, so the checks keep their meaning if the camera's framing
// changes.
class LevelScreenshotTest : public Testing::HudFixture {
protected:
    Rgba8 AtWorld(float x, float y) {
        const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint({x, y, 0});
        return renderer.PixelAt(int(std::lround(s.x)), int(std::lround(s.y)));
    }
    // Theme channels run from 0 to 1 and pixels from 0 to 255, so the wanted colour is scaled
    // first. The tolerance counts per channel: 0.5 becomes 128 and accepts 114 to 142. Alpha is
    // not compared.
    static bool Near(Rgba8 c, Engine::Color want, int tolerance = 14) {
        return std::abs(c.r - int(std::lround(want.r * 255))) <= tolerance &&
               std::abs(c.g - int(std::lround(want.g * 255))) <= tolerance &&
               std::abs(c.b - int(std::lround(want.b * 255))) <= tolerance;
    }
    void Save(const char* name) {
        // Goes up two levels from the running binary: for build/bin/test the pictures land in
        // build/screenshots, whatever the working directory. The path /proc/self/exe exists on
        // Linux.
        auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer.SaveScreenshot((dir / name).string()));
    }
    Engine::Sdl::HeadlessRenderer renderer;
};

TEST_F(LevelScreenshotTest, BeforeDuringAndAfterAStroke) {
    ASSERT_TRUE(renderer.ready());
    StartHud();  // the angle a(-3, 0) - b(0, 0) - c(0, 3)
    Frame(70);
    const DayNightModeTheme& theme = gm->dayModeTheme;
    EXPECT_EQ(ui->levelNumTextGameplay->text, "LEVEL 1");

    renderer.Render();
    Save("level-before.png");
    // The three probes lie on the first arm, on the second arm and in the empty area beside them.
    EXPECT_TRUE(Near(AtWorld(-2, 0), theme.baseLineColor)) << "the untraced base drawing";
    EXPECT_TRUE(Near(AtWorld(0, 2), theme.baseLineColor));
    EXPECT_TRUE(Near(AtWorld(-2, 1.5f), theme.backgroundColor));

    finger.Press({-3, 0}).Step();
    // The finger stops at x = -1.5, half way along the first arm. The probes at -2.5 and -0.8 then
    // lie behind and ahead of it.
    finger.DragAlong(Line({-3, 0}, {-1.5f, 0}, 15), 6.0f);
    renderer.Render();
    Save("level-mid-stroke.png");
    EXPECT_TRUE(Near(AtWorld(-2.5f, 0), theme.lineTraceColor)) << "traced up to the finger";
    EXPECT_TRUE(Near(AtWorld(-0.8f, 0), theme.baseLineColor)) << "not beyond it";

    finger.DragAlong(Line({-1.5f, 0}, {0, 0}, 15), 6.0f);
    finger.DragAlong(Line({0, 0}, {0, 2.6f}, 26), 6.0f);
    ASSERT_TRUE(tracer->isGameComplete);
    renderer.Render();
    Save("level-won.png");
    EXPECT_TRUE(Near(AtWorld(-2, 0), theme.successLineColor)) << "the whole drawing in the success colour";
    // The finger stopped at y = 2.6, so this point was never touched. It shows that a finished
    // segment is filled to its end.
    EXPECT_TRUE(Near(AtWorld(0, 2.9f), theme.successLineColor));
}

}  // namespace
