// Pointer events: which interface element takes a touch, and where up and click go.
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/input/EventSystem.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

std::vector<std::string> g_events;

// Records the pointer events it gets, as "name:kind".
class Recorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    PointerEventData last{nullptr};

private:
    void Note(const char* kind, PointerEventData& e) {
        g_events.push_back(gameObject()->name + ":" + kind);
        last = e;
    }
};

// The game's arrangement: a camera canvas at order -100 with a transparent full-screen
// surface, and a HUD canvas in front with a button at the bottom.
class InputPointerTest : public Testing::EngineTest {
protected:
    GameObject* hud = nullptr;
    Recorder* surface = nullptr;
    Button* button = nullptr;
    Recorder* buttonRecorder = nullptr;
    int clicks = 0;

    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
        clicks = 0;
        Screen::SetResolution(540, 960);
        auto* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        auto* camera = cam->AddComponent<Camera>();

        auto* level = GameObject::Create("LevelCanvas");
        auto* lc = level->AddComponent<Canvas>();
        lc->renderMode = RenderMode::ScreenSpaceCamera;
        lc->worldCamera = camera;
        lc->sortingOrder = -100;
        auto* surf = GameObject::Create("Surface", level);
        RectTransform::Of(surf)->Stretch();
        surf->AddComponent<Image>()->color = Color::Clear();
        surface = surf->AddComponent<Recorder>();

        hud = GameObject::Create("Hud");
        hud->AddComponent<Canvas>();
        hud->AddComponent<CanvasScaler>();
        auto* b = GameObject::Create("Button", hud);
        auto* rt = RectTransform::Of(b);
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
        rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {0, 100};
        rt->sizeDelta = {400, 200};  // screen (170, 50) .. (370, 150)
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        buttonRecorder = b->AddComponent<Recorder>();
        button->onClick.Add([this] { ++clicks; });
    }
    void TearDown() override {
        Screen::ResetToDefaults();
        EngineTest::TearDown();
    }
    void Tap(Vector2 p, int finger = 0) {
        Input::QueueFingerDown(finger, p);
        Frame();
        Input::QueueFingerUp(finger, p);
        Frame();
    }
};

const Vector2 kOnButton{270, 100};
const Vector2 kOffButton{270, 600};

TEST_F(InputPointerTest, TheButtonTakesTheTouchBeforeTheSurfaceBehindIt) {
    Tap(kOnButton);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Button:down", "Button:up", "Button:click"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1) == false);  // no mouse in this world

    g_events.clear();
    Tap(kOffButton);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Surface:down", "Surface:up", "Surface:click"}));
    EXPECT_EQ(surface->last.pointerId, 0);
    EXPECT_EQ(surface->last.pressPosition, kOffButton);
    EXPECT_EQ(surface->last.pointerCurrentRaycast.gameObject.Get(), surface->gameObject());

    // The mouse is pointer -1 and reaches the same elements.
    g_events.clear();
    Input::QueueMouseDown(0, kOnButton);
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Input::QueueMouseUp(0, kOnButton);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Button:down", "Button:up", "Button:click"}));
    EXPECT_EQ(buttonRecorder->last.pointerId, -1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputPointerTest, GatedButtonsAreSkippedOrStayQuiet) {
    struct Case {
        const char* name;
        void (*gate)(GameObject* button, GameObject* hud);
        std::vector<std::string> events;
        int clicks;
    };
    const Case cases[] = {
        {"inactive button", [](GameObject* b, GameObject*) { b->SetActive(false); },
         {"Surface:down", "Surface:up", "Surface:click"}, 0},
        {"group not blocking raycasts",
         [](GameObject*, GameObject* h) { h->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {"Surface:down", "Surface:up", "Surface:click"}, 0},
        {"image not a raycast target", [](GameObject* b, GameObject*) { b->GetComponent<Image>()->raycastTarget = false; },
         {"Surface:down", "Surface:up", "Surface:click"}, 0},
        {"disabled hud canvas", [](GameObject*, GameObject* h) { h->GetComponent<Canvas>()->SetEnabled(false); },
         {"Surface:down", "Surface:up", "Surface:click"}, 0},
        // Still hit, so the surface behind gets nothing, but the button does not fire.
        {"group not interactable", [](GameObject*, GameObject* h) { h->AddComponent<CanvasGroup>()->interactable = false; },
         {"Button:down", "Button:up", "Button:click"}, 0},
        {"button not interactable", [](GameObject* b, GameObject*) { b->GetComponent<Button>()->interactable = false; },
         {"Button:down", "Button:up", "Button:click"}, 0},
        // A transparent image still takes hits.
        {"invisible button", [](GameObject* b, GameObject*) { b->GetComponent<Image>()->color = Color::Clear(); },
         {"Button:down", "Button:up", "Button:click"}, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        c.gate(button->gameObject(), hud);
        Tap(kOnButton);
        EXPECT_EQ(g_events, c.events) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        TearDown();
    }
}

TEST_F(InputPointerTest, UpGoesToTheObjectThatTookTheDown) {
    Input::QueueFingerDown(0, kOnButton);
    Frame();
    Input::QueueFingerMove(0, kOffButton);
    Frame();
    Input::QueueFingerUp(0, kOffButton);
    Frame();
    // Released over the surface: the button gets its up, nobody gets a click.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Button:down", "Button:up"}));
    EXPECT_EQ(clicks, 0);

    // The object that took the down is destroyed before the lift: the up goes nowhere.
    g_events.clear();
    Input::QueueFingerDown(0, kOffButton);
    Frame();
    Object::Destroy(surface->gameObject());
    Frame();
    Input::QueueFingerUp(0, kOffButton);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Surface:down"}));
}

TEST_F(InputPointerTest, WithMultiTouchOffASecondFingerSendsNothing) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueFingerDown(0, kOffButton);
    Frame();
    Tap(kOnButton, 1);  // a second finger taps the button while the first is down
    Input::QueueFingerUp(0, kOffButton);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Surface:down", "Surface:up", "Surface:click"}));
    EXPECT_EQ(clicks, 0);

    // With multi-touch on, the second finger is a pointer of its own.
    g_events.clear();
    Input::SetMultiTouchEnabled(true);
    Input::QueueFingerDown(0, kOffButton);
    Frame();
    Tap(kOnButton, 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Surface:down", "Button:down", "Button:up", "Button:click"}));
    EXPECT_EQ(buttonRecorder->last.pointerId, 1);
    // Switching it off while both are down releases the extra finger without a click.
    Input::QueueFingerDown(1, kOnButton);
    Frame();
    g_events.clear();
    Input::SetMultiTouchEnabled(false);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Button:up"}));
}

TEST_F(InputPointerTest, CanvasOrderDecidesWhichCanvasIsInFront) {
    // A second overlay canvas at the HUD's order, covering the button: later enabled is in
    // front; a camera canvas at the same order stays behind the overlay.
    auto makeCover = [](const char* name, RenderMode mode, int order) {
        auto* c = GameObject::Create(std::string(name) + "Canvas");
        auto* canvas = c->AddComponent<Canvas>();
        canvas->renderMode = mode;
        canvas->worldCamera = Camera::main();
        canvas->sortingOrder = order;
        auto* img = GameObject::Create(name, c);
        img->AddComponent<Image>();  // no layout rectangle: fills the screen
        img->AddComponent<Recorder>();
        return c;
    };
    GameObject* behind = makeCover("CameraCover", RenderMode::ScreenSpaceCamera, 0);
    Tap(kOnButton);
    EXPECT_EQ(g_events.front(), "Button:down");
    g_events.clear();
    GameObject* front = makeCover("OverlayCover", RenderMode::ScreenSpaceOverlay, 0);
    Tap(kOnButton);
    EXPECT_EQ(g_events.front(), "OverlayCover:down");
    g_events.clear();
    front->GetComponent<Canvas>()->sortingOrder = -1;
    behind->GetComponent<Canvas>()->sortingOrder = 1;
    Tap(kOnButton);
    EXPECT_EQ(g_events.front(), "CameraCover:down");

    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(kOnButton, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name);
    EXPECT_EQ(names, (std::vector<std::string>{"CameraCover", "Button", "OverlayCover", "Surface"}));
}

TEST_F(InputPointerTest, ADisabledEventSystemStopsPointerEvents) {
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), es);
    Tap(kOnButton);
    EXPECT_EQ(clicks, 1);
    es->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    Tap(kOnButton);
    EXPECT_EQ(clicks, 1);
    Object::Destroy(es->gameObject());
    Frame();
    Tap(kOnButton);  // none left: the built-in default takes over again
    EXPECT_EQ(clicks, 2);
}

}  // namespace
