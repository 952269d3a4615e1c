/*
 * Connects coroutines to the frame loop. Each wait's await_suspend writes into the coroutine's
 * record what it waits for and the frame in which the wait began, then leaves the coroutine
 * suspended. Awaiting another Coroutine starts it as a child record with the same owner and links
 * the parent to it. A frame belongs to its Coroutine object until Release hands it over.
 */
#include "engine/core/Coroutine.h"

#include <exception>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Engine {

void Coroutine::promise_type::unhandled_exception() {
    // Nothing is thrown across subsystems: a failing sequence ends here, logged.
    try {
        // Rethrows the exception being handled, just to learn its type and message; once logged,
        // the coroutine goes on to its final suspend point.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Timed sequence ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Timed sequence ended by an unknown exception");
    }
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (m_handle) m_handle.destroy();  // never started
}

bool Coroutine::await_suspend(HandleType parent) {
    Runtime& rt = Runtime::Get();
    CoroutineRecord* pr = parent.promise().record;
    // Release empties this object, so its destructor will not destroy the frame now run by the
    // Runtime.
    CoroutineRecord* child = rt.StartRecord(pr->owner, Release(), pr);
    if (pr->stopped) return true;  // the child stopped us: suspend so that we end here
    // Returning false resumes the parent at once, so a child that finishes without waiting costs
    // no frame.
    if (child->finished) return false;
    pr->wait = WaitKind::Child;
    pr->child = child;
    return true;
}

bool CoroutineHandle::IsRunning() const { return id && Runtime::Get().IsCoroutineRunning(id); }

namespace {
int64_t AwaitFrame(const Runtime& rt) { return rt.frameCount(); }
}  // namespace

void WaitForSeconds::await_suspend(Coroutine::HandleType h) const {
    Runtime& rt = Runtime::Get();
    CoroutineRecord* r = h.promise().record;
    r->wait = WaitKind::GameTime;
    r->target = rt.m_time + double(seconds);
    // Before any frame has run, -1 is stored in place of a frame number.
    r->awaitFrame = rt.m_framesRun == 0 ? -1 : AwaitFrame(rt);
}

void WaitForSecondsRealtime::await_suspend(Coroutine::HandleType h) const {
    Runtime& rt = Runtime::Get();
    CoroutineRecord* r = h.promise().record;
    r->wait = WaitKind::RealTime;
    r->target = rt.m_unscaledTime + double(seconds);
    r->awaitFrame = rt.m_framesRun == 0 ? -1 : AwaitFrame(rt);
}

void NextFrame::await_suspend(Coroutine::HandleType h) const {
    Runtime& rt = Runtime::Get();
    CoroutineRecord* r = h.promise().record;
    r->wait = WaitKind::NextFrame;
    r->awaitFrame = rt.m_framesRun == 0 ? -1 : AwaitFrame(rt);
}

void WaitUntil::await_suspend(Coroutine::HandleType h) const {
    Runtime& rt = Runtime::Get();
    CoroutineRecord* r = h.promise().record;
    r->wait = WaitKind::Until;
    // Only a pointer is stored, so this object must outlive the wait; one created in the co_await
    // expression lives in the suspended coroutine's frame.
    r->until = &condition;
    r->awaitFrame = rt.m_framesRun == 0 ? -1 : AwaitFrame(rt);
}

void WaitWhile::await_suspend(Coroutine::HandleType h) const {
    Runtime& rt = Runtime::Get();
    CoroutineRecord* r = h.promise().record;
    r->wait = WaitKind::Until;
    // Reuses the Until wait with the inverted condition, which reads `condition` through `this`;
    // hence the type cannot be copied.
    r->until = &negated;
    r->awaitFrame = rt.m_framesRun == 0 ? -1 : AwaitFrame(rt);
}

}  // namespace Engine
