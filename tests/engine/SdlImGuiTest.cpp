// The immediate-mode interface as a player meets it: buttons pressed by queued finger and
// mouse input (press and release on the button, nothing for a release elsewhere), drawers that
// stop drawing when unregistered, no frame at all without a drawer, and its picture drawn over
// the scene by the headless renderer.
#include <imgui.h>

#include <functional>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// A window with one button at (100, 100)-(300, 180) in top-left pixels, filled opaque red.
class ButtonWindow final : public ImGuiDrawer {
public:
    int presses = 0;
    int frames = 0;
    std::function<void()> onPress;
    void OnImGui() override {
        ++frames;
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(200, 80));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 0, 0, 255));
        ImGui::Begin("Buttons", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::Button("Press", ImVec2(200, 80))) {
            ++presses;
            if (onPress) onPress();
        }
        ImGui::End();
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
};

class ImGuiLayerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(540, 960);
    }
    // Top-left pixels to the engine's bottom-left screen points.
    static Vector2 At(float x, float y) { return {x, 960.0f - y}; }
    void TapFinger(Vector2 p) {
        Input::QueueFingerDown(0, p);
        Frame();
        Input::QueueFingerUp(0, p);
        Frame();
    }
};

TEST_F(ImGuiLayerTest, AButtonIsPressedByAFingerOrTheMouseThatGoesDownAndUpOnIt) {
    ButtonWindow window;
    ImGuiLayer::Register(&window);
    Frame();  // the window exists before anyone touches it

    TapFinger(At(150, 140));
    EXPECT_EQ(window.presses, 1);

    // Down on the button, up outside it: no press, as with any button.
    Input::QueueFingerDown(0, At(150, 140));
    Frame();
    Input::QueueFingerMove(0, At(450, 600));
    Frame();
    Input::QueueFingerUp(0, At(450, 600));
    Frame();
    EXPECT_EQ(window.presses, 1);

    // A tap beside it.
    TapFinger(At(350, 140));
    EXPECT_EQ(window.presses, 1);

    Input::QueueMouseDown(0, At(290, 170));
    Frame();
    Input::QueueMouseUp(0, At(290, 170));
    Frame();
    EXPECT_EQ(window.presses, 2);

    // Down and up queued for the same frame: the input step keeps them a frame apart, so the
    // press is not lost.
    Input::QueueFingerDown(0, At(120, 110));
    Input::QueueFingerUp(0, At(120, 110));
    Frame(2);
    EXPECT_EQ(window.presses, 3);
    ImGuiLayer::Unregister(&window);
}

TEST_F(ImGuiLayerTest, AnUnregisteredDrawerIsNotCalledAndWithoutDrawersNoFrameRuns) {
    ButtonWindow first, second;
    ImGuiLayer::Register(&first);
    ImGuiLayer::Register(&second);
    // The first one's press switches the second off in the same frame: it is not called.
    first.onPress = [&] { ImGuiLayer::Unregister(&second); };
    Frame();
    const int secondFrames = second.frames;
    TapFinger(At(150, 140));
    EXPECT_EQ(first.presses, 1);
    EXPECT_EQ(second.frames, secondFrames + 1) << "called before the press, not after it";
    EXPECT_FALSE(ImGuiLayer::IsRegistered(&second));
    ImGuiLayer::Unregister(&first);

    Frame();
    const int64_t ran = ImGuiLayer::framesRun();
    {
        Testing::AllocCounter allocations;
        Frame(30);
        EXPECT_EQ(allocations.Allocations(), 0u);
    }
    EXPECT_EQ(ImGuiLayer::framesRun(), ran);
    EXPECT_EQ(ImGuiLayer::drawData(), nullptr);
    EXPECT_EQ(first.frames, 2 + 1);
}

TEST_F(ImGuiLayerTest, ADestroyedDrawerLeavesTheLayerAndAResetWorldHasNoDrawData) {
    {
        ButtonWindow window;
        ImGuiLayer::Register(&window);
        Frame();
        EXPECT_NE(ImGuiLayer::drawData(), nullptr);
    }
    EXPECT_EQ(ImGuiLayer::drawerCount(), 0u);
    ButtonWindow again;
    ImGuiLayer::Register(&again);
    Frame();
    Runtime::Reset();
    EXPECT_EQ(ImGuiLayer::drawData(), nullptr) << "the last frame belonged to the old world";
    ImGuiLayer::Register(&again);
    Frame();
    EXPECT_EQ(again.frames, 2) << "a new world runs the layer again";
    ImGuiLayer::Unregister(&again);
}

TEST_F(ImGuiLayerTest, TheHeadlessRendererDrawsTheInterfaceOverTheScene) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    renderer.Attach();
    Frame();
    const Sdl::Rgba8 scene = renderer.PixelAt(110, 960 - 175);
    ButtonWindow window;
    ImGuiLayer::Register(&window);
    Frame(2);
    EXPECT_NE(renderer.PixelAt(110, 960 - 175), scene) << "the button covers the scene";
    EXPECT_EQ(renderer.PixelAt(20, 20), scene) << "and nothing else";
    ImGuiLayer::Unregister(&window);
    Frame();
    EXPECT_EQ(renderer.PixelAt(110, 960 - 175), scene) << "gone with its drawer";
}

}  // namespace
