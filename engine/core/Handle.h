#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

// A safe reference to a scene object or component. It reads as empty as soon as the target
// is destroyed (Destroy called), and never keeps the target alive.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : m_target(other.Raw()), m_ptr(other.Weak()) {}

    Handle& operator=(T* target) {
        Reset(target);
        return *this;
    }

    void Reset(T* target = nullptr) {
        m_target = target;
        if (target) {
            m_ptr = std::shared_ptr<T>(static_cast<const Object*>(target)->weak_from_this().lock(), target);
        } else {
            m_ptr.reset();
        }
    }

    T* Get() const {
        if (!m_target || m_ptr.expired() || static_cast<const Object*>(m_target)->IsDestroyed()) return nullptr;
        return m_target;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Identity comparison: two handles are equal when they were made from the same object
    // (an empty handle equals nullptr).
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    T* Raw() const { return m_target; }
    const std::weak_ptr<T>& Weak() const { return m_ptr; }

private:
    T* m_target = nullptr;
    std::weak_ptr<T> m_ptr;
};

}  // namespace Engine
