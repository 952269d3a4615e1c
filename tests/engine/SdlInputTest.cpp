// SDL's input events as the engine receives them: the mouse's left button as one finger (never
// twice, whichever way SDL doubles the event), keys with Escape as the back key, positions in
// screen pixels with y up; and the window's pure rules: aspect clamping on resize and the frame
// pacer's clamp of real deltas.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/FrameTimes.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Engine::Sdl::SdlInput;

namespace {

class ClickCounter : public Component, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID touch = 1, SDL_FingerID finger = 77) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class SdlInputTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(540, 960);
    }
    // A button-sized image at screen pixels 220..320 x 430..530 that counts clicks.
    ClickCounter* AddButton() {
        auto* canvasGo = GameObject::Create("Canvas");
        RectTransform::Of(canvasGo);
        canvasGo->AddComponent<Canvas>();
        auto* go = GameObject::Create("Button", canvasGo);
        RectTransform::Of(go)->sizeDelta = {100, 100};
        go->AddComponent<Image>();
        return go->AddComponent<ClickCounter>();
    }
    SdlInput input;  // no window: window pixels are screen pixels
};

TEST_F(SdlInputTest, LeftButtonIsOneFingerWithYUp) {
    input.Handle(MouseButton(true, 100, 200));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t.position.x, 100.5f);
    EXPECT_FLOAT_EQ(t.position.y, 960 - 200.5f) << "window rows run down, the screen's y up";
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a finger, not also a mouse button";

    input.Handle(MouseMotion(150, 260));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 960 - 260.5f);

    input.Handle(MouseButton(false, 150, 260));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Motion without a button pressed moves no finger.
    input.Handle(MouseMotion(10, 10));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, EachPressClicksOnceWhicheverWaySdlDoublesIt) {
    ClickCounter* button = AddButton();
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
    };
    // A touch arrives as finger events plus mouse events made from it; with
    // SDL_HINT_MOUSE_TOUCH_EVENTS a click arrives as mouse events plus finger events made from it.
    const Case cases[] = {
        {"mouse", {MouseButton(true, 270, 480), MouseButton(false, 270, 480)}},
        {"touch with its mouse copy",
         {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), MouseButton(true, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERUP, 0.5f, 0.5f), MouseButton(false, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}},
        {"mouse with its finger copy",
         {MouseButton(true, 270, 480), Finger(SDL_FINGERDOWN, 0.5f, 0.5f, SDL_MOUSE_TOUCHID, 0),
          MouseButton(false, 270, 480), Finger(SDL_FINGERUP, 0.5f, 0.5f, SDL_MOUSE_TOUCHID, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->clicks = 0;
        for (const SDL_Event& e : c.events) {
            input.Handle(e);
            Frame();
        }
        Frame(2);
        EXPECT_EQ(button->clicks, 1);
        EXPECT_EQ(input.heldCount(), 0);
    }
}

TEST_F(SdlInputTest, TouchesAreFingersAndFocusLossLiftsThem) {
    input.Handle(Finger(SDL_FINGERDOWN, 0.25f, 0.75f, 1, 5001));
    input.Handle(Finger(SDL_FINGERDOWN, 0.75f, 0.25f, 1, 5002));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 135);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 240);
    input.CancelAll();
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // A lift for a finger that was cancelled is ignored.
    input.Handle(Finger(SDL_FINGERUP, 0.25f, 0.75f, 1, 5001));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, KeysAndOtherButtons) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        KeyCode want;
    };
    for (Case c : {Case{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                   Case{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KeyCode::Escape}, Case{SDLK_a, SDL_SCANCODE_A, KeyCode::A},
                   Case{SDLK_7, SDL_SCANCODE_7, KeyCode::Alpha7}, Case{SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
                   Case{SDLK_F5, SDL_SCANCODE_F5, KeyCode::F5}}) {
        SCOPED_TRACE(int(c.want));
        input.Handle(Key(true, c.sym, c.scan));
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.want));
        input.Handle(Key(true, c.sym, c.scan, true));  // auto-repeat is no new press
        Frame();
        EXPECT_FALSE(Input::GetKeyDown(c.want));
        EXPECT_TRUE(Input::GetKey(c.want));
        input.Handle(Key(false, c.sym, c.scan));
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.want));
    }
    input.Handle(MouseButton(true, 10, 10, SDL_BUTTON_RIGHT));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

SDL_Event WindowEvent(SDL_Window* w, Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// A window on SDL's dummy video driver: the same event handling as on a display.
TEST_F(SdlInputTest, WindowStatesBecomeTheApplicationsStates) {
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); !d || std::string(d) != "dummy")
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy (set by ctest)";
    Application::ResetToDefaults();
    Engine::Sdl::SdlWindow window;
    Engine::Sdl::WindowConfig config;
    config.allowHeadlessDriver = true;
    ASSERT_EQ(window.Open(config), Engine::Sdl::SdlWindow::OpenResult::Ok);
    SDL_Window* w = window.window();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);

    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(Application::isInBackground());
    EXPECT_TRUE(window.hidden());
    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(Application::isInBackground());

    // A full-screen ad put the game in the background; showing the window does not undo that.
    Application::SetInBackground(true);
    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_SHOWN));
    EXPECT_TRUE(Application::isInBackground());
    Application::SetInBackground(false);

    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(Application::isFocused());
    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(Application::isFocused());

    // A resize wider than 0.75 is pulled back; Screen follows the window.
    SDL_SetWindowSize(w, 900, 960);
    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 900, 960));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(ww, 900);
    EXPECT_EQ(wh, 1200);
    window.Draw();  // the renderer's output follows the window
    window.SyncScreen();
    EXPECT_EQ(Screen::width(), 900);
    EXPECT_EQ(Screen::height(), 1200);

    EXPECT_FALSE(Application::IsQuitRequested());
    window.HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(Application::IsQuitRequested());
    window.Close();
    Application::ResetToDefaults();
    Screen::ResetToDefaults();
}

TEST(SdlWindowRules, ResizeIsPulledBackIntoThePortraitAspects) {
    struct Case {
        int w, h, prevW, prevH, wantW, wantH;
    };
    for (Case c : {
             Case{600, 960, 540, 960, 600, 960},    // inside: kept
             Case{900, 960, 540, 960, 900, 1200},   // wider: the width was dragged, height follows (0.75)
             Case{540, 600, 540, 960, 450, 600},    // shorter: the height was dragged, width follows
             Case{300, 960, 540, 960, 300, 667},    // narrower than 0.45: height follows
             Case{540, 1500, 540, 960, 675, 1500},  // taller than 1/0.45
         }) {
        int w = c.w, h = c.h;
        Engine::Sdl::SdlWindow::ClampToAspect(w, h, c.prevW, c.prevH, 0.45f, 0.75f);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
        float aspect = float(w) / float(h);
        EXPECT_GE(aspect, 0.449f);
        EXPECT_LE(aspect, 0.751f);
    }
}

TEST(SdlFramePacer, DeltasAreClampedAndTheDefaultRateIsSixty) {
    using Engine::Sdl::FramePacer;
    EXPECT_EQ(FramePacer::TargetRate(-1), 60);
    EXPECT_EQ(FramePacer::TargetRate(0), 60);
    EXPECT_EQ(FramePacer::TargetRate(300), 300);
    EXPECT_DOUBLE_EQ(FramePacer::Clamp(2.5), FramePacer::kMaxDelta) << "a stall does not jump game time";
    EXPECT_DOUBLE_EQ(FramePacer::Clamp(-0.01), 0.0) << "a clock going back does not rewind it";
    EXPECT_DOUBLE_EQ(FramePacer::Clamp(0.004), 0.004);
    FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.NextDelta(250), 1.0 / 250) << "the first frame is one frame long";
}

TEST(SdlFramePacer, TheWindowPacesAtTheDisplayRateAtMostTheTarget) {
    using Engine::Sdl::FramePacer;
    struct Case {
        int display, target, cap, want;
    } cases[] = {
        {60, 250, 0, 60},    // the shake effect's 250 is a bound, not a pace
        {144, 250, 0, 144},  // a faster display is used
        {0, 250, 0, 60},     // display rate unknown: 60
        {0, -1, 0, 60},      // no target either
        {120, 30, 0, 30},    // a lower target slows the window down
        {60, 250, 240, 240}, // --fps-cap overrides both
        {60, -1, 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::PacedRate(c.display, c.target, c.cap), c.want)
            << "display " << c.display << ", target " << c.target << ", cap " << c.cap;
}

TEST(SdlFrameTimes, MedianPercentilesWorstAndLateFrames) {
    Engine::Sdl::FrameTimes t;
    EXPECT_EQ(t.median(), 0.0) << "empty";
    for (int i = 0; i < 98; ++i) t.Add(2.0 + 0.01 * i);  // 2.00 .. 2.97 ms
    t.Add(17.5);
    t.Add(250.0);  // beyond the histogram: kept as the worst
    EXPECT_EQ(t.count(), 100);
    EXPECT_NEAR(t.median(), 2.5, 0.1 + 1e-9);
    EXPECT_NEAR(t.Percentile(0.99), 17.6, 1e-9) << "the 99th of 100 frames, at its bin's upper edge";
    EXPECT_DOUBLE_EQ(t.worst(), 250.0);
    EXPECT_EQ(t.Over(1000.0 / 60.0), 2);
    EXPECT_EQ(t.Over(3.0), 2) << "2.97 is not over 3";
    EXPECT_EQ(t.Summary(16.7), "median 2.5 ms, p99 17.6 ms, worst 250.0 ms, 2 over 16.7 ms");
}

}  // namespace
