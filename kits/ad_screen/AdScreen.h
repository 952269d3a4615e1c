#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

// The phone's screen as the ad kits draw on it: banner strips and medium rectangles over
// the game, and the full-screen ads that cover it. Drawn with the engine's interface model on
// one canvas in front of every other ("AdScreen", sorting order kSortingOrder, it survives
// scene loads), so the renderer draws it and the event system lets no touch through a
// full-screen ad, headless and in the window alike.
//
// Slots (banners, MRECs) may be changed from any thread: the kits' threads change what a
// slot shows when an ad loads; the canvas follows at the next frame. A frame in which no slot
// changed costs one atomic read and allocates nothing.
//
// Full-screen ads are presented and closed on the main thread. While one is up the app is
// in the background state (game time stops); closing it brings the app back to the
// foreground. Its close button appears after the look's closeButtonAfter seconds of real
// time; a rewarded ad counts its seconds down, grants its reward when they have run, and only
// then shows its close button. When no player is there to tap (headless, SetInteractive not
// called) an ad whose look says autoClose closes by itself after autoCloseAfter seconds (a
// rewarded ad not before its reward).
namespace AdKit {

class AdScreen {
public:
    static constexpr int kSortingOrder = 30000;

    // ----------------------------------------------------------------------------- slots
    struct SlotLook {
        bool visible = false;
        // Where the slot sits: the point of the screen (0..1 from the lower left) its matching
        // corner or edge is pinned to, e.g. (0.5, 0) for bottom centre.
        Engine::Vector2 anchor{0.5f, 0.0f};
        float widthDp = 320;
        float heightDp = 50;
        // Drawn across the full screen width behind the ad when set (a banner's strip colour).
        bool fullWidthBackground = false;
        Engine::Color background{0.12f, 0.12f, 0.14f, 1};
        // The ad's own face: a card with two lines of text.
        Engine::Color card{0.93f, 0.95f, 0.98f, 1};
        std::string title;   // "Primary · Banner"
        std::string detail;  // the unit, the demand source
    };
    // Any thread.
    static int AddSlot(const SlotLook& look);
    static void UpdateSlot(int slot, const SlotLook& look);
    static void RemoveSlot(int slot);
    static bool SlotVisible(int slot);

    // ----------------------------------------------------------------- full-screen ads
    struct FullScreenLook {
        std::string format;   // "Interstitial", "Rewarded", "AppOpen"
        std::string network;  // "Primary network", "Mediation network"
        std::string source;   // the demand source, if any
        std::string unit;
        bool testAd = false;
        double closeButtonAfter = 3;
        double rewardAfter = 0;  // > 0: a rewarded ad
        bool autoClose = true;
        double autoCloseAfter = 5;
    };
    struct FullScreenCallbacks {
        std::function<void()> onRewardEarned;  // main thread, once, rewarded ads only
        std::function<void()> onClosed;        // main thread, once
    };
    // Main thread. False (nothing shown) while another full-screen ad is up.
    static bool PresentFullScreen(const FullScreenLook& look, FullScreenCallbacks callbacks);
    static bool FullScreenShowing();
    // The close button, once it shows: its rectangle in screen pixels (y up, as the engine's
    // screen coordinates), and its centre in the top-left pixel coordinates that replay taps
    // use. False while no close button shows.
    static bool CloseButtonRect(Engine::Rect& screenRect);
    static bool CloseButtonTapPoint(Engine::Vector2& topLeftPixel);
    // Main thread: what a tap on the close button does (false while it does not show).
    static bool PressClose();

    // A player can tap (the window): full-screen ads then never close by themselves.
    static void SetInteractive(bool interactive);
    static bool Interactive();

    // Screen pixels per dp: the stand-in phone is 360 dp wide in portrait.
    static float Density();

    // Main thread: makes sure the canvas exists in the current world (after a reset of the
    // engine it is made again).
    static void EnsureCanvas();
    // Takes down the full-screen ad of `network` (as its look names it) without callbacks,
    // bringing the app back to the foreground: for a kit's Shutdown.
    static void DismissFullScreen(const std::string& network);
    // Forgets every slot and any full-screen ad (without callbacks).
    static void Reset();
};

}  // namespace AdKit
