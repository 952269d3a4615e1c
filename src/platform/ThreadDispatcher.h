#pragma once
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include "src/platform/SourcePlace.h"

#include "engine/core/Component.h"

// Runs actions handed over by other threads (ad network and consent callbacks, application
// state notifications) on the main thread, once per frame after every update, in the order
// they were enqueued. An action that throws is reported and the next one runs. All state is
// class-wide, so Enqueue needs no instance; the drain runs on the "Thread Dispatcher" object
// that Initialize() creates once and that survives scene loads. Actions enqueued while no
// such object exists wait for one.
class ThreadDispatcher : public Engine::Component {
public:
    using Action = std::function<void()>;

    // Any thread. Never drops an action; an empty one is accepted and skipped when its turn
    // comes. Waits while a drain is running on another thread.
    static void Enqueue(Action action);
    // Main thread. Creates the dispatcher object the first time; later calls do nothing
    // while it exists.
    static void Initialize();

    void LateUpdate() override;
    void OnDisable() override;

private:
    // The pending actions and the lock that guards them and every write of the empty flag.
    // Re-entrant, because the lock is held while actions run and an action may enqueue more.
    struct Queue {
        std::recursive_mutex lock;
        std::deque<Action> actions;
    };
    static Queue& adEventsQueue();
    static void Report(const std::exception_ptr& e, const SourcePlace& where);

    // True while nothing is pending: the only state read without the lock (an idle frame costs
    // this one read). Sequentially consistent reads and writes give the full barriers: the
    // writer clears it under the lock after its append, the drain sets it under the lock after
    // each entry, so a stale read only moves an action to the next frame.
    static inline std::atomic<bool> adEventsQueueEmpty{true};
    // Main thread only.
    static inline bool isInitialized = false;
};
