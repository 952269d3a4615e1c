#pragma once
// When a banner strip or an MREC has really been seen. Its impression counts only after it has
// been on the screen for a continuous stretch while the app is in the foreground: behind a
// full-screen ad (the app is then in the background) or in a minimised window nobody sees it,
// and a network that counted it there would bill for views that never happened.
#include <functional>

namespace AdKit {

using PostFn = std::function<void(double delaySeconds, std::function<void()> task)>;

// Any thread: whether the slots of the ad screen can be seen now.
bool SlotsSeen();

// Starts the viewability clock of one ad in one slot. `post` runs a task on the kit's thread
// after a delay of real time. `live` says whether the slot still shows the same ad, on screen
// and not yet counted; the watch ends as soon as it does not. `count` records the impression
// (it checks again under the kit's lock). While the app is in the background the clock waits
// and then starts its stretch afresh. Neither callback is called with the caller's lock held,
// so the caller may hold its kit's lock while starting the watch.
void WatchViewable(const PostFn& post, double seconds, std::function<bool()> live, std::function<void()> count);

}  // namespace AdKit
