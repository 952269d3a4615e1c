#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FrameBarrier.h"

namespace Services {

// The thread of a simulated outside kit (an ad network, the consent kit, an analytics
// back end). Its callbacks really arrive on another thread, as on a phone, yet frame by
// frame they are deterministic: latencies count in the engine's real time, and at the start
// of every frame (before Start, input and Update) the main thread waits until every task
// that has come due has run. So a callback that enqueues on the main-thread dispatcher is
// drained in the same frame, in the window and headless alike, with any frame rate.
//
// Threads: Post from any thread; tasks run on this object's thread, one at a time, in the
// order of their due time, then of posting. A task posted while the frame's catch-up runs
// (a task that posts another) waits for the next frame, so a chain of callbacks cannot
// hold a frame forever. Tasks must be short and must not touch the engine's runtime (only
// thread-safe state, the dispatcher, journals, the log); blocking work (a network fetch)
// belongs on a thread of its own. Never destroy an SdkThread from one of its tasks or from
// another SdkThread's task.
// Lifetime: the destructor stops the thread; tasks not yet run are dropped, never run.
class SdkThread final : public Engine::FrameBarrier {
public:
    explicit SdkThread(std::string name);
    ~SdkThread() override;
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    // Runs `fn` on this thread once the engine's real time has advanced `delaySeconds`
    // (negative counts as 0) past the current frame's; 0 means at the next frame's start.
    void Post(double delaySeconds, std::function<void()> fn);
    // Drops every task not yet run (a kit shut down, a world reset by a test).
    void CancelAll();
    bool IsCurrentThread() const;
    // Tasks waiting to run (for tests and the monetization overlay).
    size_t Pending() const;
    const std::string& name() const { return m_name; }

    void CatchUp(double realTime) override;

private:
    struct Task {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    void Run();
    bool HasDueTask() const;  // with m_mutex held

    std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::vector<Task> m_heap;  // min-heap on (due, seq)
    double m_now = 0;          // real time of the last catch-up
    uint64_t m_nextSeq = 0;
    uint64_t m_seqLimit = 0;   // tasks posted before the last catch-up began
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace Services
