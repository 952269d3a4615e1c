/*
 * Carries work to the main thread through one locked queue, with an atomic flag that spares idle
 * frames the lock. Enqueue appends and then clears the flag; LateUpdate drains the queue, sending
 * whatever an action throws to Report. Initialize must have created the dispatcher object for the
 * drain to run.
 */
#include "src/platform/ThreadDispatcher.h"

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "kits/analytics/InsightsService.h"
#include "src/ads/AdConstants.h"
#include "src/platform/ExceptionText.h"
#include "src/platform/MonetizationLogger.h"

ThreadDispatcher::Queue& ThreadDispatcher::adEventsQueue() {
    // Never destroyed: callback threads may still enqueue while the process exits.
    static Queue* queue = new Queue;
    return *queue;
}

void ThreadDispatcher::Enqueue(Action action) {
    Queue& q = adEventsQueue();
    std::lock_guard lock(q.lock);
    q.actions.push_back(std::move(action));
    adEventsQueueEmpty.store(false, std::memory_order_seq_cst);
}

void ThreadDispatcher::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    Engine::GameObject* go = Engine::GameObject::Create("Thread Dispatcher");
    go->AddComponent<ThreadDispatcher>();
    Engine::Object::DontDestroyOnLoad(go);
}

void ThreadDispatcher::LateUpdate() {
    if (adEventsQueueEmpty.load(std::memory_order_seq_cst)) return;
    Queue& q = adEventsQueue();
    std::lock_guard lock(q.lock);
    while (!q.actions.empty()) {
        // Moved out and popped before it runs, so an action that enqueues more finds itself
        // already gone. With A and B queued, an A that enqueues C gives A, B, C, all in this
        // drain.
        Action action = std::move(q.actions.front());
        q.actions.pop_front();
        if (action) {
            try {
                action();
            } catch (...) {
                Report(std::current_exception(), SourcePlace::current());
            }
        }
        // This may overwrite the false set by an action that enqueued from inside. Nothing is
        // lost, because the loop tests the deque and the lock keeps other threads out until it is
        // empty.
        adEventsQueueEmpty.store(true, std::memory_order_seq_cst);
    }
}

// Lets a later Initialize create a new object; pending actions stay in the static queue.
void ThreadDispatcher::OnDisable() { isInitialized = false; }

void ThreadDispatcher::Report(const std::exception_ptr& e, const SourcePlace& where) {
    // The report goes to outside kits that may fail themselves; nothing may leave the drain.
    try {
        // A failure goes to one destination: the log when logs are on, the insights service
        // otherwise.
        if (AdConstants::UseLogs()) {
            MonetizationLogger::LogException("Dispatcher : Message = " + ExceptionText::Message(e), e, where);
        } else {
            Analytics::InsightsService::ReportError("Dispatcher", ExceptionText::Message(e),
                                                    ExceptionText::StackTrace(e, where));
        }
    } catch (const std::exception& failure) {
        Engine::Debug::LogError("Dispatcher : an action failed with '" + ExceptionText::Message(e) +
                                "' and the report failed too: " + failure.what());
    } catch (...) {
        Engine::Debug::LogError("Dispatcher : an action failed with '" + ExceptionText::Message(e) +
                                "' and the report failed too");
    }
}
