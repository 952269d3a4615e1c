// The start-up strip that offers to skip the welcome ad sits over the level, never over what
// the player must read: the first-launch tutorial or the no-internet panel. Each case runs the
// game headless to the moment, then draws the screen with the strip and without it.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/runner/HeadlessRunner.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/AppOpenStandby.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"

namespace {

void Fresh() {
    Engine::Runtime::Reset();
    Delegates::ClearAll();
    AppConstants::ResetToDefaults();
    Engine::Resources::Reset();
    Engine::PlayerPrefs::Close();
    Engine::PlatformDefaults::Reset();
}

// The largest change of any colour channel inside `rect` (screen pixels, y up) when the strip
// is hidden.
int ChangeWithoutTheStrip(Engine::GameObject* strip, Engine::Rect rect) {
    Engine::Sdl::HeadlessRenderer renderer;
    if (!renderer.ready()) return -1;
    renderer.Render();
    std::vector<Engine::Sdl::Rgba8> with;
    const int x0 = std::max(0, int(rect.x)), x1 = std::min(renderer.width() - 1, int(rect.x + rect.width));
    const int y0 = std::max(0, int(rect.y)), y1 = std::min(renderer.height() - 1, int(rect.y + rect.height));
    for (int y = y0; y <= y1; y += 2)
        for (int x = x0; x <= x1; x += 2) with.push_back(renderer.PixelAt(x, y));
    strip->SetActive(false);
    renderer.Render();
    int most = 0;
    size_t i = 0;
    for (int y = y0; y <= y1; y += 2)
        for (int x = x0; x <= x1; x += 2, ++i) {
            const auto p = renderer.PixelAt(x, y), q = with[i];
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return most;
}

Engine::GameObject* Strip() {
    for (AppOpenStandby* s : Engine::FindObjectsOfType<AppOpenStandby>())
        if (s->gameObject()->activeInHierarchy()) return s->gameObject();
    return nullptr;
}

TEST(StandbyLayeringTest, TheStripCoversNeitherTheTutorialNorTheNoInternetPanel) {
    Engine::Debug::SetEchoToStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / ("sw-standby-" + std::to_string(::getpid()));
    struct Case { const char* name; bool offline; int64_t frames; };
    for (const Case c : {Case{"tutorial", false, 700}, Case{"no-internet panel", true, 900}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::filesystem::remove_all(dir);
        App::RunOptions options;
        options.headless = true;
        options.dataDir = dir.string();
        options.frames = c.frames;
        options.framesGiven = true;
        if (c.offline) Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
        ASSERT_EQ(App::RunHeadless(options), 0);
        Engine::GameObject* strip = Strip();
        ASSERT_NE(strip, nullptr) << "no touch yet: the strip stands by";
        Engine::GameObject* target = nullptr;
        for (Engine::Text* t : Engine::FindObjectsOfType<Engine::Text>()) {
            if (!t->gameObject()->activeInHierarchy()) continue;
            const std::string& s = t->text;
            if ((!c.offline && s.rfind("HOW TO PLAY", 0) == 0) || (c.offline && s == "No Internet Connection"))
                target = t->gameObject();
        }
        ASSERT_NE(target, nullptr) << "the screen under test is up";
        // The panel covers the whole screen: all of it is checked; of the tutorial, its text.
        const Engine::Rect rect = c.offline ? Engine::Rect{0, 0, 100000, 100000}
                                            : Engine::RectTransform::Of(target)->GetScreenRect();
        // Behind a nearly opaque page the strip may tint a pixel by a few units, never more.
        EXPECT_LE(ChangeWithoutTheStrip(strip, rect), 12);
    }
    Fresh();
    std::filesystem::remove_all(dir);
}

}  // namespace
