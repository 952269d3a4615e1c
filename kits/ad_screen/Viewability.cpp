#include "kits/ad_screen/Viewability.h"

#include <atomic>
#include <memory>

#include "engine/platform/Application.h"

namespace AdKit {

namespace {

// How often the clock looks at the app's state within its stretch: a full-screen ad stays
// up far longer than this (its close button alone takes a second or more).
constexpr double kLookEvery = 0.25;

void WaitUntilSeen(const PostFn& post, double seconds, std::function<bool()> live, std::function<void()> count) {
    post(kLookEvery, [post, seconds, live = std::move(live), count = std::move(count)]() mutable {
        if (!live()) return;
        if (!SlotsSeen()) {
            WaitUntilSeen(post, seconds, std::move(live), std::move(count));
            return;
        }
        WatchViewable(post, seconds, std::move(live), std::move(count));
    });
}

}  // namespace

bool SlotsSeen() { return !Engine::Application::isInBackground(); }

void WatchViewable(const PostFn& post, double seconds, std::function<bool()> live, std::function<void()> count) {
    if (!SlotsSeen()) {
        WaitUntilSeen(post, seconds, std::move(live), std::move(count));
        return;
    }
    // The stretch ends at exactly `seconds` after it starts, as an uninterrupted view always
    // did; the looks in between only record a break.
    auto broken = std::make_shared<std::atomic<bool>>(false);
    for (double at = kLookEvery; at < seconds - 1e-9; at += kLookEvery)
        post(at, [broken] {
            if (!SlotsSeen()) broken->store(true);
        });
    post(seconds, [post, seconds, broken, live = std::move(live), count = std::move(count)]() mutable {
        if (!live()) return;
        if (broken->load() || !SlotsSeen()) {
            WaitUntilSeen(post, seconds, std::move(live), std::move(count));
            return;
        }
        count();
    });
}

}  // namespace AdKit
