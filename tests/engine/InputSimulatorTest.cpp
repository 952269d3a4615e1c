// Scripted strokes in world units reach the level's input surface as pointer events.
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/PointerEventData.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Keeps what a stroke looks like to a component on the input surface, in world units.
class StrokeProbe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    Camera* camera = nullptr;
    std::vector<Vector3> downs, ups, path;
    bool dragging = false;
    void OnPointerDown(PointerEventData& e) override {
        downs.push_back(World(e.position));
        dragging = true;
    }
    void OnPointerUp(PointerEventData& e) override {
        ups.push_back(World(e.position));
        dragging = false;
    }
    void OnDrag(PointerEventData&) override {}
    // What the tracer does: read the pointer every frame while it is down.
    void LateUpdate() override {
        if (dragging && Input::touchCount() > 0) path.push_back(World(Input::GetTouch(0).position));
    }

private:
    Vector3 World(Vector2 s) const { return camera->ScreenToWorldPoint({s.x, s.y, camera->nearClipPlane}); }
};

class InputSimulatorTest : public Testing::EngineTest {
protected:
    Camera* camera = nullptr;
    StrokeProbe* probe = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(540, 960);
        auto* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 9.66f;
        auto* canvas = GameObject::Create("Level");
        auto* c = canvas->AddComponent<Canvas>();
        c->renderMode = RenderMode::ScreenSpaceCamera;
        c->worldCamera = camera;
        c->sortingOrder = -100;
        auto* surface = GameObject::Create("Surface", canvas);
        surface->AddComponent<Image>()->color = Color::Clear();
        probe = surface->AddComponent<StrokeProbe>();
        probe->camera = camera;
    }
    void TearDown() override {
        Screen::ResetToDefaults();
        EngineTest::TearDown();
    }
};

void ExpectNearXY(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(InputSimulatorTest, AStrokeDrivesTheSurfaceFromPressToLift) {
    InputSimulator finger;
    // 3 units right, then 3 up, at 6 units per second: 0.1 units per frame, 60 frames.
    int frames = finger.Stroke({{-1.5f, 0}, {1.5f, 0}, {1.5f, 3}}, 6.0f);
    EXPECT_EQ(frames, 1 + 60 + 1);
    ASSERT_EQ(probe->downs.size(), 1u);
    ASSERT_EQ(probe->ups.size(), 1u);
    ExpectNearXY(probe->downs[0], {-1.5f, 0});
    ExpectNearXY(probe->ups[0], {1.5f, 3});
    EXPECT_NEAR(probe->downs[0].z, -9.7f, 1e-4f);
    // One sample per frame while down, evenly spaced, passing the corner.
    ASSERT_EQ(probe->path.size(), 61u);
    ExpectNearXY(probe->path[1], {-1.4f, 0});
    ExpectNearXY(probe->path[30], {1.5f, 0});
    ExpectNearXY(probe->path[45], {1.5f, 1.5f});
    ExpectNearXY(probe->path.back(), {1.5f, 3});
    EXPECT_FALSE(finger.pressed());
}

TEST_F(InputSimulatorTest, StepByStepAndWithTheMouse) {
    InputSimulator mouse(camera);
    mouse.UseMouse();
    mouse.Press({2, -4}).Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    mouse.MoveTo({2.5f, -4}).Step(2).Release().Step();
    ASSERT_EQ(probe->ups.size(), 1u);
    ExpectNearXY(probe->downs[0], {2, -4});
    ExpectNearXY(probe->ups[0], {2.5f, -4});
    // Without a camera nothing is queued, and the test learns why.
    Object::Destroy(camera->gameObject());
    Frame();
    InputSimulator lost;
    lost.Tap({0, 0});
    EXPECT_EQ(probe->downs.size(), 1u);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "no camera"));
}

}  // namespace
