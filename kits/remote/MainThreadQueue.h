#pragma once
#include <cstdint>
#include <functional>

// The remote services' way back to the engine's main thread. Their fetches end on worker
// threads (an HTTP transfer) or after a scripted latency; what the caller sees (completions,
// events, continuations) always runs here, on the main thread, at the start of a frame
// before any Update, so a value applied in a frame is seen by that frame's game logic.
//
// Post may be called from any thread. Delays are in the engine's real time and count from the
// first frame that sees the entry. Entries that come due run in due order, then posting
// order; an entry posted with no delay while the queue runs still runs in the same frame.
namespace RemoteKit {

class MainThreadQueue {
public:
    // Any thread.
    static void Post(double delaySeconds, std::function<void()> fn);
    // Main thread. Hooks the queue into the current engine runtime (again after a runtime
    // reset); later calls do nothing while the hook is in place. Every main-thread entry of the
    // remote services calls it, so a caller never has to.
    static void Attach();
    // The engine world the services live in: a number that grows each time the queue hooks
    // into a fresh runtime (a runtime reset makes a new world, as a new process would). Entries
    // still pending from the old world are dropped then, and the services start over with
    // their in-memory state. CurrentWorld (main thread) attaches first; LastWorld may be read
    // from any thread.
    static uint64_t CurrentWorld();
    static uint64_t LastWorld();
    // Drops every pending entry (a fresh process, for tests).
    static void Clear();
    // Number of entries not yet run (tests).
    static int PendingCount();
};

}  // namespace RemoteKit
