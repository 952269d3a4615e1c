/*
 * Stores a callable of a given signature behind a table of three function pointers that call,
 * destroy and move it. Construction decides whether the callable lives in the buffer or in the
 * pool with only its address in the buffer; after that, only the table knows which. A null m_ops
 * means the buffer holds nothing alive, so whatever destroys or moves out the content must also
 * clear it.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/SmallPool.h"

namespace Engine {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

// A callable held by value like std::function, but with room for `Capacity` bytes of captures
// inside it (std::function keeps only 16): callbacks that capture a few handles, made every
// time a tween or a panel starts, need no heap. A larger callable goes to the recycled pool.
// Movable, not copyable. Calling an empty one does nothing (and returns a default value).
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}
    // Excluding InplaceFunction itself keeps this template from competing with the move
    // constructor.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {
        // A null function pointer or an empty std::function leaves this empty too, so operator
        // bool reports false.
        if constexpr (std::is_same_v<D, std::function<R(Args...)>> || std::is_pointer_v<D>)
            if (!f) return;
        Emplace<D>(std::forward<F>(f));
    }
    InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        // Without this check, a self-move would destroy the callable it is about to take.
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }
    R operator()(Args... args) const {
        if (!m_ops) {
            // A non-void R must be default constructible for this to compile.
            if constexpr (std::is_void_v<R>) return;
            else return R();
        }
        // The const is cast away so that a lambda marked mutable can be called through a const
        // holder.
        return m_ops->call(const_cast<void*>(static_cast<const void*>(m_buffer)), std::forward<Args>(args)...);
    }
    void Reset() noexcept {
        if (m_ops) m_ops->destroy(m_buffer);
        m_ops = nullptr;
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*destroy)(void*) noexcept;
        void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
    };
    // The move entry is noexcept, so a callable whose move may throw is pooled whatever its size.
    // With the default capacity, 64 bytes of captures fit inside and 72 go to the pool.
    template <class D>
    static constexpr bool kInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                    std::is_nothrow_move_constructible_v<D>;

    template <class D, class F>
    void Emplace(F&& f) {
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(m_buffer)) D(std::forward<F>(f));
            // One static table exists per callable type, so m_ops never dangles and needs no
            // freeing.
            static constexpr Ops ops{
                [](void* p, Args&&... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); },
                [](void* p) noexcept { static_cast<D*>(p)->~D(); },
                [](void* to, void* from) noexcept {
                    ::new (to) D(std::move(*static_cast<D*>(from)));
                    static_cast<D*>(from)->~D();
                }};
            m_ops = &ops;
        } else {
            void* mem = SmallPool::Allocate(sizeof(D));
            D* held = ::new (mem) D(std::forward<F>(f));
            *reinterpret_cast<D**>(m_buffer) = held;
            static constexpr Ops ops{
                [](void* p, Args&&... a) -> R { return (**static_cast<D**>(p))(std::forward<Args>(a)...); },
                [](void* p) noexcept {
                    D* d = *static_cast<D**>(p);
                    d->~D();
                    SmallPool::Free(d);
                },
                [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); }};
            m_ops = &ops;
        }
    }
    // Expects this object to be empty, since it overwrites the buffer without destroying anything.
    void MoveFrom(InplaceFunction& o) noexcept {
        if (!o.m_ops) return;
        o.m_ops->move(m_buffer, o.m_buffer);
        m_ops = o.m_ops;
        o.m_ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_buffer[Capacity];
    const Ops* m_ops = nullptr;
};

}  // namespace Engine
