// Interface layout rectangles on the screen, canvas scaling, and the renderer's draw list.
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Sets a screen exactly half the authored canvas in both directions, so the scale is 0.5 whichever
// side the scaler matches. The resolution is static state that outlives a test, so TearDown has to
// restore it or later tests would inherit it.
class UiLayoutTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(540, 960);
    }
    void TearDown() override {
        Screen::ResetToDefaults();
        EngineTest::TearDown();
    }
    // A canvas authored for 1080 x 1920.
    GameObject* MakeCanvas(int order = 0, RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        auto* go = GameObject::Create("Canvas");
        // Called for its effect: it gives the canvas object a layout rectangle.
        RectTransform::Of(go);
        auto* c = go->AddComponent<Canvas>();
        c->renderMode = mode;
        c->sortingOrder = order;
        go->AddComponent<CanvasScaler>();
        return go;
    }
    // Anchors are fractions of the parent's rectangle, and the pivot is a fraction of the new one.
    // Position and size are in canvas units. The size is added to the span between the anchors, so
    // with equal anchors it is the whole size, and with stretched anchors a negative size makes an
    // inset.
    RectTransform* MakeRect(GameObject* parent, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 pos, Vector2 size) {
        auto* rt = RectTransform::Of(GameObject::Create("R", parent));
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
};

void ExpectRect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

TEST_F(UiLayoutTest, ScreenRectsForAnchorsAndStretch) {
    // 540 x 960 against 1080 x 1920: half a pixel per canvas unit.
    struct Case {
        const char* name;
        Vector2 amin, amax, pivot, pos, size;
        // In pixels with y growing upwards from the bottom of the screen.
        Rect screen;
    };
    // Top-right case: the anchor is at (1080, 1920), the offset puts the pivot at (1040, 1860),
    // and a 200 x 100 box ending there starts at (840, 1760), which halves to (420, 880). Insets:
    // 1080 - 200 = 880 units wide, or 440 pixels, starting at 50. The moved stretch runs past the
    // screen edges and is not clipped.
    const Case cases[] = {
        {"centred point anchor", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 100}, {20, 30, 100, 50}},
        {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {200, 100}, {420, 880, 100, 50}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        {"stretch with 100-unit insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-200, -200}, {50, 50, 440, 860}},
        {"bottom bar: width stretch, 300 high", {0, 0}, {1, 0}, {.5f, 0}, {0, 20}, {0, 300}, {0, 10, 540, 150}},
        {"moved stretch", {0, 0}, {1, 1}, {.5f, .5f}, {100, -50}, {0, 0}, {50, -25, 540, 960}},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases)
        ExpectRect(MakeRect(canvas, c.amin, c.amax, c.pivot, c.pos, c.size)->GetScreenRect(), c.screen, c.name);

    // Children lay out in their parent's rectangle; a parent's scale scales them about its pivot.
    RectTransform* panel = MakeRect(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    // The panel spans 100 to 500 units each way, so the child covers 400 to 500, which is pixels
    // 200 to 250.
    RectTransform* child = MakeRect(panel->gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    ExpectRect(child->GetScreenRect(), {200, 200, 50, 50}, "child at the parent's top-right");
    // The panel's pivot is its bottom-left corner at 100 units, and the child lies 300 to 400
    // units from it. Halved, that is 150 to 200, so the child spans 250 to 300 units, or pixels
    // 125 to 150.
    panel->transform().localScale = {0.5f, 0.5f, 1};
    ExpectRect(panel->GetScreenRect(), {50, 50, 100, 100}, "scaled parent");
    ExpectRect(child->GetScreenRect(), {125, 125, 25, 25}, "child of a scaled parent");
    panel->transform().localScale = {0, 0, 1};
    // A zero scale must collapse the child to exactly zero width.
    EXPECT_EQ(child->GetScreenRect().width, 0);

    // An object without a layout rectangle fills its parent.
    auto* plain = GameObject::Create("Plain", panel->gameObject());
    // The zero scale has to be undone first, or the plain object would have an empty parent to
    // fill.
    panel->transform().localScale = {1, 1, 1};
    ExpectRect(RectTransform::FrameOf(plain).screenRect(), {50, 50, 200, 200}, "plain object");
}

TEST_F(UiLayoutTest, ScaleFollowsTheScreenShape) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // On 1080 x 2400 the width ratio is 1080/1080 = 1 and the height ratio is 2400/1920 = 1.25.
    // Halfway, the blend is the square root of 1 x 1.25, about 1.118, not the average 1.125.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},
        {540, 960, 0.5f, 0.5f},
        {1080, 2400, 0.0f, 1.0f},   // width decides
        {1080, 2400, 1.0f, 1.25f},  // height decides
        {1080, 2400, 0.5f, 1.118034f},  // geometric blend
    };
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        // The canvas already exists and no frame runs before the checks, so the scale and
        // rectangles must follow the new resolution as soon as they are read.
        Screen::SetResolution(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " " << c.match;
        // Whatever the scale, a full stretch covers the screen.
        ExpectRect(MakeRect(canvas, {0, 0}, {1, 1}, {.5f, .5f}, {}, {})->GetScreenRect(),
                   {0, 0, float(c.w), float(c.h)}, "stretch");
    }
    // The screen is still 1080 x 2400 with a match of 0.5, which gave 1.118; without an enabled
    // scaler the canvas uses one pixel per unit.
    scaler->SetEnabled(false);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.0f);
}

TEST_F(UiLayoutTest, DrawListIsBackToFrontWithEffectiveColours) {
    auto addImage = [&](GameObject* parent, const char* name, Color color) {
        auto* go = GameObject::Create(name, parent);
        RectTransform::Of(go)->Stretch();
        auto* img = go->AddComponent<Image>();
        img->color = color;
        return img;
    };
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->gameObject()->tag = "MainCamera";

    // This overlay canvas is created before the camera canvas with the same order, yet its items
    // are expected after that canvas's, so creation order does not settle the tie.
    GameObject* hud = MakeCanvas(0);
    GameObject* level = MakeCanvas(-100, RenderMode::ScreenSpaceCamera);
    level->GetComponent<Canvas>()->worldCamera = cam;
    GameObject* sameOrderCamera = MakeCanvas(0, RenderMode::ScreenSpaceCamera);
    sameOrderCamera->GetComponent<Canvas>()->worldCamera = cam;

    addImage(level, "Surface", Color::Clear());  // transparent: not drawn
    addImage(level, "LevelBg", Color::White());
    addImage(sameOrderCamera, "CameraCanvasImage", Color::White());
    auto* dialog = GameObject::Create("Dialog", hud);
    auto* group = dialog->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    addImage(dialog, "DialogBg", {1, 0, 0, 0.8f});
    auto* inner = GameObject::Create("Inner", dialog)->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    addImage(inner->gameObject(), "DialogButton", Color::White());
    auto* label = GameObject::Create("Label", hud)->AddComponent<Text>();
    label->text = "LEVEL 12";
    auto* hidden = addImage(hud, "Hidden", Color::White());
    // An inactive object must be missing from the draw list altogether.
    hidden->gameObject()->SetActive(false);

    std::vector<UiDrawItem> items;
    Canvas::CollectAllDrawItems(items);
    std::vector<std::string> names;
    for (auto& i : items) names.push_back(i.graphic->gameObject()->name);
    // The lowest sorting order comes first. At order 0 the camera canvas goes beneath the overlay,
    // and within a canvas the items follow the hierarchy, parents' earlier children first.
    EXPECT_EQ(names, (std::vector<std::string>{"LevelBg", "CameraCanvasImage", "DialogBg", "DialogButton", "Label"}));
    // Stops the test if the count is wrong, since the checks below index into the list.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_FLOAT_EQ(items[2].color.a, 0.8f * 0.5f);
    // Nested groups multiply: white's alpha of 1 x 0.5 from Dialog x 0.5 from Inner = 0.25.
    EXPECT_FLOAT_EQ(items[3].color.a, 0.25f);
    EXPECT_FLOAT_EQ(CanvasGroup::GetEffectiveAlpha(inner->gameObject()), 0.25f);
    EXPECT_FLOAT_EQ(items[4].scale, 0.5f);
    ExpectRect(items[0].screenRect, {0, 0, 540, 960}, "level background");
}

}  // namespace
