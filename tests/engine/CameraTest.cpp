// Screen/world conversion and the main-camera registry.
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class CameraTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(540, 960);
    }
    void TearDown() override {
        Screen::ResetToDefaults();
        EngineTest::TearDown();
    }
    Camera* MakeCamera(Vector3 pos, const char* tag = "MainCamera") {
        auto* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform().localPosition = pos;
        return go->AddComponent<Camera>();
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, NearPlaneDepthOnAPortraitPhone) {
    Camera* cam = MakeCamera({0, 0, -10});
    cam->orthographicSize = 9.66f;
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);
    // Centre, bottom-left and top-right of the screen at the near clip plane.
    ExpectNear(cam->ScreenToWorldPoint({270, 480, cam->nearClipPlane}), {0, 0, -9.7f});
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 0.3f}), {-9.66f * 0.5625f, -9.66f, -9.7f});
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 0.3f}), {9.66f * 0.5625f, 9.66f, -9.7f});
    ExpectNear(cam->ScreenToViewportPoint({135, 720, 0.3f}), {0.25f, 0.75f, 0.3f});
}

TEST_F(CameraTest, ScreenWorldRoundTrip) {
    struct Case {
        bool orthographic;
        Vector3 cameraPos;
        Vector3 world;
    };
    const Case cases[] = {
        {true, {0, 0, -10}, {1.5f, -2.25f, 0}},
        {true, {3, -1, -10}, {-4, 7, 5}},      // an offset camera: depth is relative to it
        {false, {0, 0, -10}, {2, 1, 0}},        // perspective: x, y shrink with depth
        {false, {1, 2, -5}, {-3, 0.5f, 20}},
    };
    for (const Case& c : cases) {
        Runtime::Reset();
        Camera* cam = MakeCamera(c.cameraPos);
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 9.66f;
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.z, c.world.z - c.cameraPos.z, 1e-4f);
        ExpectNear(cam->ScreenToWorldPoint(s), c.world, 1e-3f);
    }
    // Perspective: a point on the axis lands in the middle at any depth; off-axis it moves
    // towards the middle with distance.
    Camera* cam = MakeCamera({0, 0, -10});
    cam->orthographic = false;
    ExpectNear(cam->WorldToScreenPoint({0, 0, 30}), {270, 480, 40});
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, cam->WorldToScreenPoint({1, 0, 30}).x);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({});
    Camera* second = MakeCamera({});
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);  // re-enabled cameras go to the back of the line
    EXPECT_EQ(Camera::main(), second);
    Object::Destroy(second->gameObject());  // gone at once, although released at frame end
    EXPECT_EQ(Camera::main(), first);
    Frame();
    EXPECT_EQ(Camera::main(), first);
    untagged->depth = 5;
    first->depth = -1;
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], untagged);
}

}  // namespace
