#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/core/SmallPool.h"

namespace Engine {

class Component;
struct CoroutineRecord;

// A timed sequence: a C++20 coroutine started by Component::StartCoroutine and driven by the
// frame loop. Inside it, co_await one of the waits below, or another Coroutine (which starts
// at once as part of this one; this one carries on when it has finished).
//
// Beware of a g++ 12 fault: a lambda with non-trivial captures written inside a co_await
// expression is destroyed twice. Name such a lambda first, then co_await with it.
class Coroutine {
public:
    struct promise_type {
        CoroutineRecord* record = nullptr;
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Sequence frames come from the recycled pool: starting an outcome sequence or a fade
        // in a steady frame allocates nothing.
        static void* operator new(std::size_t bytes) { return SmallPool::Allocate(bytes); }
        static void operator delete(void* p) noexcept { SmallPool::Free(p); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(HandleType h) : m_handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    explicit operator bool() const { return bool(m_handle); }
    HandleType Release() {
        HandleType h = m_handle;
        m_handle = {};
        return h;
    }

    // Awaiting a coroutine runs it as a nested sequence of the awaiting one.
    bool await_ready() const noexcept { return !m_handle; }
    bool await_suspend(HandleType parent);
    void await_resume() const noexcept {}

private:
    HandleType m_handle;
};

// A started sequence, as returned by StartCoroutine; used to stop it.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool IsRunning() const;
};

// Waits `seconds` of game time (scaled, stopped while paused or in the background). The
// object can be made once and awaited many times: each await measures from its own start.
struct WaitForSeconds {
    float seconds = 0;
    explicit WaitForSeconds(float s = 0) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::HandleType h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, which runs whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
    explicit WaitForSecondsRealtime(float s = 0) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::HandleType h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::HandleType h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::HandleType h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the condition no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
    std::function<bool()> negated;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {
        negated = [this] { return !condition(); };
    }
    WaitWhile(const WaitWhile&) = delete;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::HandleType h) const;
    void await_resume() const noexcept {}
};

}  // namespace Engine
