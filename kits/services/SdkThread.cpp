/*
 * Runs posted tasks on a worker thread in step with the engine's frames. Post only adds to a heap;
 * CatchUp sets the new time and sequence limit, wakes Run and blocks until no task is due or
 * running. The heap, times and flags are guarded by m_mutex, which Run releases while a task
 * executes so that the task can post.
 */
#include "kits/services/SdkThread.h"

#include <algorithm>
#include <exception>

#include "engine/log/Debug.h"

namespace Services {

namespace {

// Real times are sums of frame steps: a task due "in 1 s" must not slip a frame because
// sixty steps of 1/60 add up to a hair less than 1.
constexpr double kEpsilon = 1e-6;

// The standard heap functions keep the greatest element in front, so ordering by "later" puts the
// earliest due task there, and the first posted among equals.
bool Later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

}  // namespace

SdkThread::SdkThread(std::string name) : m_name(std::move(name)) {
    m_now = Engine::PublishedClock().realTime;
    m_thread = std::thread([this] { Run(); });
    Engine::FrameBarrier::Add(this);
}

SdkThread::~SdkThread() {
    Engine::FrameBarrier::Remove(this);
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so that Run cannot miss it between testing its condition and falling
        // asleep. A task already running finishes before the join returns.
        m_stop = true;
        m_heap.clear();
    }
    m_work.notify_all();
    m_idle.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void SdkThread::Post(double delaySeconds, std::function<void()> fn) {
    if (!fn) return;
    const double due = Engine::PublishedClock().realTime + std::max(delaySeconds, 0.0);
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    m_heap.push_back({due, m_nextSeq++, std::move(fn)});
    std::push_heap(m_heap.begin(), m_heap.end(), [](const Task& a, const Task& b) { return Later(a, b); });
}

void SdkThread::CancelAll() {
    std::lock_guard lock(m_mutex);
    m_heap.clear();
    // A CatchUp may be waiting for tasks that no longer exist. A task already running is not
    // interrupted.
    m_idle.notify_all();
}

bool SdkThread::IsCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

size_t SdkThread::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_heap.size();
}

bool SdkThread::HasDueTask() const {
    // If m_nextSeq is 5 when the catch-up begins, tasks 0 to 4 may run; one they post gets 5 and
    // waits.
    return !m_heap.empty() && m_heap.front().due <= m_now + kEpsilon && m_heap.front().seq < m_seqLimit;
}

void SdkThread::CatchUp(double realTime) {
    std::unique_lock lock(m_mutex);
    m_now = realTime;
    m_seqLimit = m_nextSeq;
    if (!HasDueTask() && !m_running) return;  // the idle frame: one lock, no wake-up
    m_work.notify_one();
    m_idle.wait(lock, [this] { return m_stop || (!m_running && !HasDueTask()); });
}

void SdkThread::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || HasDueTask(); });
        if (m_stop) return;
        std::pop_heap(m_heap.begin(), m_heap.end(), [](const Task& a, const Task& b) { return Later(a, b); });
        // Moved out before unlocking, since a Post during the task may rearrange or reallocate the
        // heap.
        Task task = std::move(m_heap.back());
        m_heap.pop_back();
        m_running = true;
        lock.unlock();
        // An exception leaving the thread's function would end the program.
        try {
            task.fn();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(m_name + ": a callback failed: " + e.what());
        } catch (...) {
            Engine::Debug::LogError(m_name + ": a callback failed");
        }
        task.fn = nullptr;  // whatever it captured goes before the frame continues
        lock.lock();
        m_running = false;
        if (!HasDueTask()) m_idle.notify_all();
    }
}

}  // namespace Services
