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
// destroyed are skipped. Raising allocates nothing.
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
        Append(std::move(e));
    }

    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        RemoveLast(target, MethodKey::Of(method));
    }

    void Subscribe(void (*fn)(Args...)) {
        Entry e;
        e.key = MethodKey::Of(fn);
        e.call = fn;
        Append(std::move(e));
    }
    void Unsubscribe(void (*fn)(Args...)) { RemoveLast(nullptr, MethodKey::Of(fn)); }

    // A callback with no (object, method) identity; removable by the id returned.
    int Add(std::function<void(Args...)> fn) {
        Entry e;
        e.id = ++m_nextId;
        e.call = std::move(fn);
        const int id = e.id;
        Append(std::move(e));
        return id;
    }
    void Remove(int id) {
        if (!m_entries) return;
        for (size_t i = m_entries->size(); i-- > 0;)
            if ((*m_entries)[i].id == id) {
                Erase(i);
                return;
            }
    }

    // Raises the event. Subscribers added or removed during the raise take effect from the
    // next raise, as with any immutable callback list.
    void Invoke(Args... args) const {
        if (!m_entries) return;
        // The list is never changed in place (changes make a new one), so holding it keeps
        // this raise's subscribers as they were, without copying them.
        const std::shared_ptr<const std::vector<Entry>> snapshot = m_entries;
        for (const Entry& e : *snapshot) {
            if (e.engineObject) {
                auto alive = e.life.lock();
                if (!alive || alive->IsDestroyed()) continue;
            }
            e.call(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool empty() const { return !m_entries; }
    size_t Count() const { return m_entries ? m_entries->size() : 0; }
    void Clear() { m_entries.reset(); }
    explicit operator bool() const { return bool(m_entries); }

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
        if (!m_entries) return;
        for (size_t i = m_entries->size(); i-- > 0;) {
            const Entry& e = (*m_entries)[i];
            if (e.id == 0 && e.target == target && e.key == key) {
                Erase(i);
                return;
            }
        }
    }
    // Copy on write: subscribing and unsubscribing (at enable and disable) make a new list, so a
    // raise, which happens every time, shares the current one and allocates nothing.
    void Append(Entry e) {
        auto next = m_entries ? std::make_shared<std::vector<Entry>>(*m_entries) : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(e));
        m_entries = std::move(next);
    }
    void Erase(size_t index) {
        if (m_entries->size() == 1) {
            m_entries.reset();
            return;
        }
        auto next = std::make_shared<std::vector<Entry>>(*m_entries);
        next->erase(next->begin() + std::ptrdiff_t(index));
        m_entries = std::move(next);
    }

    // Never empty when set; null for no subscribers.
    std::shared_ptr<const std::vector<Entry>> m_entries;
    int m_nextId = 0;
};

}  // namespace Engine
