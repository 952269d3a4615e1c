#pragma once
#include <string>
#include <vector>

namespace Engine {

// The toasts the operating system has been asked to show. As on a phone they are shown one
// after another: a toast asked for while another is on screen waits until that one has gone.
// Times are the engine's real time (seconds since start-up), so headless runs can check when a
// bubble appears and goes; the window draws Active() over the game.
class Toasts {
public:
    static constexpr double ShortDuration = 2.0;
    static constexpr double LongDuration = 3.5;

    struct Toast {
        std::string text;
        bool isLong = false;
        double shownAt = 0;   // real time at which the bubble appears
        double duration = 0;  // seconds on screen
        double endsAt() const { return shownAt + duration; }
    };

    // Queues a toast (and logs it). Called by the desktop's toast class; use MobileToast in game
    // code.
    static void Show(const std::string& text, bool isLong);

    // The toast on screen now (none or one).
    static std::vector<Toast> Active();
    // The toast on screen now into `out` (reusing its text's storage, so a frame that draws
    // it allocates nothing once warm); false when none is showing.
    static bool Current(Toast& out);
    // On screen now and still waiting, in showing order.
    static std::vector<Toast> Pending();
    // Every toast asked for, oldest first (the most recent HistoryLimit).
    static std::vector<Toast> History();
    static constexpr size_t HistoryLimit = 256;

    static void Clear();
};

}  // namespace Engine
