#include "kits/remote/MainThreadQueue.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"

namespace RemoteKit {
namespace {

struct Entry {
    double delay = 0;
    std::optional<double> due;
    uint64_t seq = 0;
    std::function<void()> fn;
};

struct State {
    std::mutex lock;
    std::vector<Entry> entries;
    uint64_t nextSeq = 0;
    // Alive while our hook is registered: the runtime drops the hook (and this token with it)
    // when it is reset.
    std::weak_ptr<int> hookToken;
    std::atomic<uint64_t> world{0};
};

State& S() {
    // Never destroyed: worker threads may still post while the process exits.
    static State* s = new State;
    return *s;
}

void Drain() {
    State& s = S();
    const double now = Engine::Runtime::Get().realtimeSinceStartup();
    // Bounded, so an entry that keeps posting itself cannot hold the frame forever.
    for (int round = 0; round < 1000; ++round) {
        std::vector<Entry> due;
        {
            std::lock_guard<std::mutex> g(s.lock);
            for (Entry& e : s.entries)
                if (!e.due) e.due = now + e.delay;
            auto it = std::stable_partition(s.entries.begin(), s.entries.end(),
                                            [&](const Entry& e) { return *e.due > now + 1e-6; });
            due.assign(std::make_move_iterator(it), std::make_move_iterator(s.entries.end()));
            s.entries.erase(it, s.entries.end());
        }
        if (due.empty()) return;
        std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
            return *a.due != *b.due ? *a.due < *b.due : a.seq < b.seq;
        });
        for (Entry& e : due)
            if (e.fn) e.fn();
    }
}

}  // namespace

void MainThreadQueue::Post(double delaySeconds, std::function<void()> fn) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    Entry e;
    e.delay = delaySeconds > 0 ? delaySeconds : 0;
    e.seq = s.nextSeq++;
    e.fn = std::move(fn);
    s.entries.push_back(std::move(e));
}

void MainThreadQueue::Attach() {
    State& s = S();
    if (!s.hookToken.expired()) return;
    auto token = std::make_shared<int>(0);
    s.hookToken = token;
    {
        // A new world: what the old one left pending belongs to objects that are gone.
        std::vector<Entry> stale;
        std::lock_guard<std::mutex> g(s.lock);
        if (s.world.load() > 0) stale.swap(s.entries);
        ++s.world;
    }
    // Before the input hooks, so remote values reach the frame's Update.
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Input, [token] { Drain(); }, -1000);
}

uint64_t MainThreadQueue::CurrentWorld() {
    Attach();
    return S().world.load();
}

uint64_t MainThreadQueue::LastWorld() { return S().world.load(); }

void MainThreadQueue::Clear() {
    State& s = S();
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> g(s.lock);
        dropped.swap(s.entries);
    }
}

int MainThreadQueue::PendingCount() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return int(s.entries.size());
}

}  // namespace RemoteKit
