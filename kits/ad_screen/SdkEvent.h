#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace AdKit {

// A callback list that an ad kit raises on its own thread while the game subscribes and
// unsubscribes on the main thread.
//
// - Subscribe returns a token (> 0); Unsubscribe(token) removes that handler. Both may be
//   called from any thread, also from inside a handler of this very event (a handler may
//   remove itself while it runs).
// - Raise calls the handlers subscribed when it starts, in subscription order, skipping any
//   that were unsubscribed before their turn. It holds no lock while a handler runs.
// - Unsubscribe does not wait for a call that another thread has already started: waiting
//   could deadlock against a main-thread queue whose drain is the very thing the handler is
//   handing work to. A handler must therefore capture only what outlives it (shared state,
//   safe handles), never a bare pointer to an object that may be destroyed meanwhile. Once
//   the kit's thread has stopped (the kit's Shutdown), no handler runs any more.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    int Subscribe(Handler handler) {
        if (!handler) return 0;
        std::lock_guard lock(m_mutex);
        const int token = ++m_nextToken;
        m_handlers.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    // Handlers removed here are destroyed after the lock is released: what they captured may
    // itself unsubscribe or clear on its way out.
    void Unsubscribe(int token) {
        if (token <= 0) return;
        std::vector<Entry> removed;
        std::lock_guard lock(m_mutex);
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
            if (it->token == token) {
                removed.push_back(std::move(*it));
                m_handlers.erase(it);
                break;
            }
    }

    void Clear() {
        std::vector<Entry> removed;
        std::lock_guard lock(m_mutex);
        removed.swap(m_handlers);
    }

    bool HasSubscribers() const {
        std::lock_guard lock(m_mutex);
        return !m_handlers.empty();
    }

    void Raise(const Args&... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(m_mutex);
            if (m_handlers.empty()) return;
            snapshot = m_handlers;
        }
        for (const Entry& e : snapshot) {
            if (!StillSubscribed(e.token)) continue;
            (*e.handler)(args...);
        }
    }

private:
    struct Entry {
        int token;
        std::shared_ptr<Handler> handler;
    };

    bool StillSubscribed(int token) const {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_handlers.begin(), m_handlers.end(), [token](const Entry& e) { return e.token == token; });
    }

    mutable std::mutex m_mutex;
    std::vector<Entry> m_handlers;
    int m_nextToken = 0;
};

}  // namespace AdKit
