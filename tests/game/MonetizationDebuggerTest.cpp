// The hidden logs switch as a tester meets it: taps in the bottom-right corner, counted up to
// the set number, which switches the logs on and shows "Logs Enabled" once; nothing to see; and
// after its lifetime nothing there to press.
#include "tests/game/GameFlowFixture.h"

#include "app/scenes/LoadingScene.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/input/Input.h"
#include "engine/os/Toasts.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "src/ads/AdConstants.h"
#include "src/ads/MonetizationDebugger.h"

namespace {

// Plays finger taps through the input queue on a 540 by 960 screen and reads the outcome from the
// debugger's count, the log switches and the toast history.
class MonetizationDebuggerTest : public Testing::GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        // The tap points and the 960 in TapAt are fixed numbers, so they hold only at this
        // resolution.
        Engine::Screen::SetResolution(540, 960);
        Engine::Toasts::Clear();
    }
    void TearDown() override {
        // The first test switches the engine log off; it is put back here even when that test
        // fails before the logs come on.
        Engine::Debug::SetLogEnabled(true);
        Engine::Toasts::Clear();
        GameFlowFixture::TearDown();
    }
    // A tap at a point in top-left pixels (as the button's rectangle is given).
    void TapAt(float x, float y) {
        // Input counts y from the bottom: a tap at y = 930 from the top is queued at 960 - 930 =
        // 30.
        const Engine::Vector2 p{x, 960.0f - y};
        Engine::Input::QueueFingerDown(0, p);
        Frame();
        Engine::Input::QueueFingerUp(0, p);
        Frame();
    }
    void TapCorner(int times) {
        // (500, 930) lies inside the 0.2 by 0.1 corner, which spans x 432 to 540 and y 864 to 960.
        for (int i = 0; i < times; ++i) TapAt(500, 930);
    }
    static int LogsToasts() {
        int n = 0;
        for (const auto& t : Engine::Toasts::History()) n += t.text == "Logs Enabled";
        return n;
    }
};

TEST_F(MonetizationDebuggerTest, TheSetNumberOfPressesSwitchesTheLogsOnOnceAndFurtherPressesDoNothing) {
    // Width share 0.2, height share 0.1, 5 presses, 10 s of life: 540 * 0.2 = 108 wide and 960 *
    // 0.1 = 96 high.
    MonetizationDebugger* debugger = MonetizationDebugger::Create(0.2f, 0.1f, 5, 10.0f);
    EXPECT_EQ(debugger->gameObject()->name, "MonetizationDebugger");
    // 20 % by 10 % of the screen in the bottom-right corner, top-left origin.
    EXPECT_EQ(debugger->bottomRight, (Engine::Rect{432, 864, 108, 96}));
    // Switched off first, so that finding it on after the fifth press proves the press did it.
    Engine::Debug::SetLogEnabled(false);
    Frame();

    // 420 is left of 432 and 850 is above 864, so each tap misses on one axis only.
    TapAt(420, 930);  // beside the corner
    TapAt(500, 850);  // above it
    EXPECT_EQ(debugger->logsCount, 0);
    TapCorner(4);
    EXPECT_EQ(debugger->logsCount, 4);
    EXPECT_FALSE(AdConstants::UseLogs()) << "below the number nothing changes";
    EXPECT_EQ(LogsToasts(), 0);
    EXPECT_FALSE(Engine::Debug::IsLogEnabled());

    TapCorner(1);
    EXPECT_TRUE(AdConstants::UseLogs());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("UseLogs"), 1);
    EXPECT_EQ(LogsToasts(), 1);
    EXPECT_TRUE(Engine::Debug::IsLogEnabled()) << "the engine log at once";

    TapCorner(3);
    // The count runs on past the set number, 5 + 3 = 8, without a second toast.
    EXPECT_EQ(debugger->logsCount, 8);
    EXPECT_EQ(LogsToasts(), 1) << "a further press shows nothing";
}

TEST_F(MonetizationDebuggerTest, TheButtonCannotBeSeenAndAfterItsLifetimeNothingIsThereToPress) {
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    renderer.Attach();
    Engine::GameObject* camera = Engine::GameObject::Create("Camera");
    camera->AddComponent<Engine::Camera>()->backgroundColor = Engine::Color(0.2f, 0.4f, 0.6f, 1);
    MonetizationDebugger::Create(0.2f, 0.1f, 3, 2.0f);
    Frame();
    // The same point as TapCorner uses, in bottom-left pixels. It is read before the press so that
    // a pressed look of the button would show as a difference.
    const auto before = renderer.PixelAt(500, 30);
    Engine::Input::QueueFingerDown(0, {500, 30});
    Frame();
    EXPECT_EQ(renderer.PixelAt(500, 30), before) << "pressed, it still shows nothing";
    Engine::Input::QueueFingerUp(0, {500, 30});
    Frame();

    rt().RunFor(2.0);
    Frame();
    EXPECT_EQ(Engine::GameObject::FindByName("MonetizationDebugger"), nullptr);
    EXPECT_EQ(Engine::ImGuiLayer::drawerCount(), 0u);
    // Three presses are the set number here, so a debugger still alive would have switched the
    // logs on.
    TapCorner(3);
    EXPECT_FALSE(AdConstants::UseLogs()) << "presses after the lifetime reach nothing";
    EXPECT_EQ(LogsToasts(), 0);
}

TEST_F(MonetizationDebuggerTest, TheLoadingSceneMakesOneThatOutlivesTheSceneChange) {
    WriteLevels(1);
    SceneSettings settings = SceneSettings::Parse(R"({"loading": {"loadingTime": 1.0}})");
    settings.levelsOrder = {1};
    LoadingScene::Register(settings);
    GameplayScene::Register(settings);
    rt().LoadSceneNow(LoadingScene::kBuildIndex);
    // 61 frames at 60 a second run just past the loading time of 1.0 s.
    Frame(61);
    EXPECT_EQ(rt().activeScene().name, "Gameplay");
    Engine::GameObject* go = Engine::GameObject::FindByName("MonetizationDebugger");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<MonetizationDebugger>()->pressesToEnable, 5) << "the default setting";
    // With the second or so already run, 9.5 s more makes about 10.5 s, past the lifetime of 10 s.
    rt().RunFor(9.5);
    EXPECT_EQ(Engine::GameObject::FindByName("MonetizationDebugger"), nullptr) << "gone after its 10 s";
}

}  // namespace
