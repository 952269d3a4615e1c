#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/remote/MainThreadQueue.h"

// The outcome of an asynchronous call of the remote services: completed or not, faulted or
// not, a boolean result and a failure text. Copies share one state. Completion may happen on
// any thread; continuations always run on the main thread (through MainThreadQueue), once,
// in the order they were added; one added after completion runs at the next queue drain.
namespace RemoteKit {

class AsyncResult {
public:
    using Continuation = std::function<void(const AsyncResult&)>;

    AsyncResult() : m_state(std::make_shared<State>()) {}

    bool IsCompleted() const {
        std::lock_guard<std::mutex> g(m_state->lock);
        return m_state->completed;
    }
    bool IsFaulted() const {
        std::lock_guard<std::mutex> g(m_state->lock);
        return m_state->faulted;
    }
    bool Result() const {
        std::lock_guard<std::mutex> g(m_state->lock);
        return m_state->result;
    }
    std::string Error() const {
        std::lock_guard<std::mutex> g(m_state->lock);
        return m_state->error;
    }

    // Any thread.
    void ContinueWithOnMainThread(Continuation fn) const {
        bool completed;
        {
            std::lock_guard<std::mutex> g(m_state->lock);
            completed = m_state->completed;
            if (!completed) m_state->continuations.push_back(std::move(fn));
        }
        if (completed) Schedule(std::move(fn));
    }

    // The service's side. The first completion wins; later ones are ignored.
    void Complete(bool result) const { Finish(false, result, {}); }
    void Fault(std::string error) const { Finish(true, false, std::move(error)); }

private:
    struct State {
        mutable std::mutex lock;
        bool completed = false;
        bool faulted = false;
        bool result = false;
        std::string error;
        std::vector<Continuation> continuations;
    };

    void Finish(bool faulted, bool result, std::string error) const {
        std::vector<Continuation> run;
        {
            std::lock_guard<std::mutex> g(m_state->lock);
            if (m_state->completed) return;
            m_state->completed = true;
            m_state->faulted = faulted;
            m_state->result = result;
            m_state->error = std::move(error);
            run.swap(m_state->continuations);
        }
        for (Continuation& fn : run) Schedule(std::move(fn));
    }

    void Schedule(Continuation fn) const {
        AsyncResult self = *this;
        MainThreadQueue::Post(0, [self, fn = std::move(fn)] { fn(self); });
    }

    std::shared_ptr<State> m_state;
};

}  // namespace RemoteKit
