// The Loading scene through the real renderer, headless, at the narrowest portrait shape the
// window allows, the default and a large phone, and a square: the title, the tagline and the
// loading bar are whole and centred on every one. Pictures go to build/screenshots.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/runner/HeadlessRunner.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/SceneSettings.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/ui/RectTransform.h"
#include "src/game/Delegates.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::Sdl::Rgba8;

class LoadingScreenshotTest : public Testing::EngineTest {
protected:
    // Delegates and platform defaults are reached through static calls and do not belong to the
    // fixture, so they are cleared here, before the next test starts.
    void TearDown() override {
        Delegates::ClearAll();
        EngineTest::TearDown();
        Engine::PlatformDefaults::Reset();
    }
    // /proc/self/exe is Linux's link to the running program. Two parents up from build/bin/test is
    // build, so the pictures land there whatever the working directory.
    static std::filesystem::path Folder() {
        std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }
    // The wanted channels run from 0 to 1 and are scaled to 0-255 first: 0.5 becomes 128, and a
    // tolerance of 40 then accepts 88 to 168, ends included. Alpha is not compared.
    static bool Near(Rgba8 c, Engine::Color want, int tolerance) {
        return std::abs(c.r - int(std::lround(want.r * 255))) <= tolerance &&
               std::abs(c.g - int(std::lround(want.g * 255))) <= tolerance &&
               std::abs(c.b - int(std::lround(want.b * 255))) <= tolerance;
    }
    struct Ink {
        int left = -1, right = -1, count = 0;  // outermost columns with ink, in pixels
    };
    // Pixels of `color` (or `other`) in the rows of `object`'s rectangle, over the whole width.
    Ink InkOf(const Engine::Sdl::HeadlessRenderer& r, Engine::GameObject* object, Engine::Color color,
              std::optional<Engine::Color> other = std::nullopt) const {
        Ink ink;
        const Engine::Rect rect = Engine::RectTransform::Of(object)->GetScreenRect();
        // The rows are cut to the picture, so a rectangle that sticks out never reads a pixel
        // outside it. The columns are not cut to the rectangle: text that runs over its sides must
        // still be found.
        const int y0 = std::max(0, int(rect.y)), y1 = std::min(r.height(), int(rect.y + rect.height));
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < r.width(); ++x)
                if (Near(r.PixelAt(x, y), color, 40) || (other && Near(r.PixelAt(x, y), *other, 40))) {
                    // -1 stands for no ink yet, so the first match sets `left` whatever its
                    // column.
                    if (ink.left < 0 || x < ink.left) ink.left = x;
                    ink.right = std::max(ink.right, x);
                    ++ink.count;
                }
        return ink;
    }
};

// The shapes cover aspects 0.45, 0.5625 at two sizes, and 1.
TEST_F(LoadingScreenshotTest, TheSplashIsWholeAndCentredAtEveryScreenShape) {
    const struct {
        int w, h;
    } shapes[] = {{432, 960}, {540, 960}, {1080, 1920}, {960, 960}};
    const SceneSettings settings = SceneSettings::Load();
    for (const auto& shape : shapes) {
        const std::string name = "loading-" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png";
        SCOPED_TRACE(name);
        // Each shape starts from a fresh runtime, and the resolution is set before the scene loads
        // so that the layout is made for that shape from the start.
        Engine::Runtime::Reset();
        Delegates::ClearAll();
        Engine::Screen::SetResolution(shape.w, shape.h);
        App::RegisterGameScenes();
        rt().LoadSceneNow(LoadingScene::kBuildIndex);
        Engine::GameObject* canvas = Engine::GameObject::FindByName("SplashCanvas");
        ASSERT_NE(canvas, nullptr);
        Engine::GameObject* bar = canvas->Find("LoadingBar");
        ASSERT_NE(bar, nullptr);
        // Waits for the bar, but no more than 600 rounds. If it never shows, the loop simply ends,
        // and the last check of the body reports it after the title and the tagline have been
        // looked at.
        for (int i = 0; i < 600 && !bar->activeInHierarchy(); ++i) Frame();
        Frame(20);
        ASSERT_EQ(rt().activeScene().name, "Loading") << "still on the splash";

        Engine::Sdl::HeadlessRenderer renderer;
        ASSERT_TRUE(renderer.ready());
        renderer.Render();
        EXPECT_TRUE(renderer.SaveScreenshot((Folder() / name).string()));

        const int w = shape.w;
        // Centred means equal margins within 3 pixels: at a width of 432, ink from column 100 to
        // 331 leaves 100 on both sides. The ASSERT leaves only this lambda, so one missing element
        // does not keep the others from being checked.
        auto whole = [&](const char* what, const Ink& ink, int minCount) {
            SCOPED_TRACE(what);
            ASSERT_GE(ink.count, minCount) << "visible";
            EXPECT_GT(ink.left, 4) << "no ink in the outer columns";
            EXPECT_LT(ink.right, w - 5) << "no ink in the outer columns";
            EXPECT_NEAR(ink.left, w - 1 - ink.right, 3) << "equal margins: centred";
        };
        const Ink title = InkOf(renderer, Engine::GameObject::FindByName("Title"), settings.dayTheme.levelNumTextColor);
        whole("title", title, 200);
        // In proportion: the title takes the same share of the height on every shape.
        const float titleShare = float(title.right - title.left) / float(shape.h);
        // The width of the title is measured against the height of the screen: at 960 high it must
        // lie between about 269 and 384 pixels, which still fits the narrowest width of 432.
        EXPECT_GT(titleShare, 0.28f) << "large enough to read";
        EXPECT_LT(titleShare, 0.40f);
        whole("tagline", InkOf(renderer, Engine::GameObject::FindByName("Tagline"), settings.dayTheme.baseLineColor), 50);
        if (bar->activeInHierarchy())
            whole("bar", InkOf(renderer, bar, settings.dayTheme.baseLineColor, settings.dayTheme.lineTraceColor), 200);
        else
            ADD_FAILURE() << "the loading bar never showed";
    }
}

}  // namespace
