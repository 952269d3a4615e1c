#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/MethodKey.h"
#include "engine/core/Object.h"

namespace Engine {

// A multicast callback list with value semantics. A subscriber is an (object, method) pair;
// subscribing appends, unsubscribing removes the last pair added for the same object and
// method, raising calls every subscriber in subscription order. A copy of a list is a value:
// later changes to the original do not reach the copy. Subscribers whose object has been
// destroyed are skipped.
template <class... Args>
class Action {
public:
    template <class T>
    void Subscribe(T* target, void (T::*method)(Args...)) {
        Entry e;
        e.target = target;
        e.key = MethodKey::Of(method);
        if constexpr (std::is_base_of_v<Object, T>) {
            e.life = static_cast<const Object*>(target)->weak_from_this();
            e.engineObject = true;
        }
        e.call = [target, method](Args... args) { (target->*method)(args...); };
        m_entries.push_back(std::move(e));
    }

    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        RemoveLast(target, MethodKey::Of(method));
    }

    void Subscribe(void (*fn)(Args...)) {
        Entry e;
        e.key = MethodKey::Of(fn);
        e.call = fn;
        m_entries.push_back(std::move(e));
    }
    void Unsubscribe(void (*fn)(Args...)) { RemoveLast(nullptr, MethodKey::Of(fn)); }

    // A callback with no (object, method) identity; removable by the id returned.
    int Add(std::function<void(Args...)> fn) {
        Entry e;
        e.id = ++m_nextId;
        e.call = std::move(fn);
        m_entries.push_back(std::move(e));
        return e.id;
    }
    void Remove(int id) {
        for (auto it = m_entries.end(); it != m_entries.begin();) {
            --it;
            if (it->id == id) {
                m_entries.erase(it);
                return;
            }
        }
    }

    // Raises the event. Subscribers added or removed during the raise take effect from the
    // next raise, as with any immutable callback list.
    void Invoke(Args... args) const {
        if (m_entries.empty()) return;
        std::vector<Entry> snapshot = m_entries;
        for (const Entry& e : snapshot) {
            if (e.engineObject) {
                auto alive = e.life.lock();
                if (!alive || alive->IsDestroyed()) continue;
            }
            e.call(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool empty() const { return m_entries.empty(); }
    size_t Count() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }
    explicit operator bool() const { return !m_entries.empty(); }

private:
    struct Entry {
        const void* target = nullptr;
        MethodKey key;
        std::weak_ptr<const Object> life;
        bool engineObject = false;
        int id = 0;
        std::function<void(Args...)> call;
    };

    void RemoveLast(const void* target, const MethodKey& key) {
        for (auto it = m_entries.end(); it != m_entries.begin();) {
            --it;
            if (it->id == 0 && it->target == target && it->key == key) {
                m_entries.erase(it);
                return;
            }
        }
    }

    std::vector<Entry> m_entries;
    int m_nextId = 0;
};

}  // namespace Engine
