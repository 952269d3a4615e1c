/*
 * Replaces the program's global operator new and delete so that allocations are counted per thread
 * and, on request, recorded with their call stack. Each new form goes through Allocate or
 * AllocateAligned, which bump the thread's counter and call Record before asking the C library for
 * memory. Direct malloc calls are not counted. SetTracing opens a recording and TakeTraces turns
 * the stored frames into text. The counter and flags are thread-local, but the trace store is
 * shared.
 */
#include "tests/support/AllocCounter.h"

#include <execinfo.h>

#include <cstdlib>
#include <new>
#include <string>

// The kit tests' global allocation functions: plain malloc/free with a per-thread count of
// every allocation, so a test can assert that a call allocates nothing.
namespace {

thread_local uint64_t t_allocations = 0;

constexpr int kDepth = 24;
struct Trace {
    void* frames[kDepth];
    int depth;
    std::size_t size;
};
thread_local bool t_tracing = false;
thread_local bool t_inTrace = false;
// Only one thread traces at a time (the test's), so one store does.
Trace g_traces[Testing::AllocCounter::kMaxTraces];
thread_local int t_traceCount = 0;

// Stores raw frames in a fixed array and leaves symbol lookup to TakeTraces. Once kMaxTraces slots
// are filled, later allocations are still counted but leave no trace.
void Record(std::size_t size) {
    if (!t_tracing || t_inTrace || t_traceCount >= Testing::AllocCounter::kMaxTraces) return;
    // Without this flag, an operator new call made inside backtrace would enter Record again.
    t_inTrace = true;  // backtrace may allocate the first time it runs
    Trace& t = g_traces[t_traceCount++];
    t.depth = backtrace(t.frames, kDepth);
    t.size = size;
    t_inTrace = false;
}

void* Allocate(std::size_t size) {
    ++t_allocations;
    Record(size);
    // A zero-byte new must still return a non-null pointer, while malloc(0) may return null.
    if (size == 0) size = 1;
    return std::malloc(size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++t_allocations;
    Record(size);
    std::size_t a = static_cast<std::size_t>(align);
    if (a < sizeof(void*)) a = sizeof(void*);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: size 20 with alignment
    // 32 gives 51 / 32 * 32 = 32.
    std::size_t rounded = (size + a - 1) / a * a;
    if (rounded == 0) rounded = a;
    return std::aligned_alloc(a, rounded);
}

}  // namespace

namespace Testing {
uint64_t AllocCounter::Count() { return t_allocations; }

void AllocCounter::SetTracing(bool on) {
    if (on && !t_tracing) {
        // Warm backtrace up outside the record (it loads the unwinder on first use).
        void* f[2];
        t_inTrace = true;
        backtrace(f, 2);
        t_inTrace = false;
        // Only a change from off to on drops old traces; switching off keeps them for TakeTraces.
        t_traceCount = 0;
    }
    t_tracing = on;
}

std::vector<std::string> AllocCounter::TakeTraces() {
    const bool was = t_tracing;
    // The strings built below allocate too, so recording pauses to keep the store and its count
    // unchanged during the loop. Those allocations still raise Count().
    t_tracing = false;
    std::vector<std::string> all;
    for (int i = 0; i < t_traceCount; ++i) {
        const Trace& t = g_traces[i];
        std::string out = "allocation of " + std::to_string(t.size) + " bytes:\n";
        char** names = backtrace_symbols(t.frames, t.depth);
        // Skips the two innermost frames, which lie nearest the recording itself. If symbol lookup
        // failed, each frame prints as "?".
        for (int k = 2; k < t.depth; ++k) out += std::string("    ") + (names ? names[k] : "?") + "\n";
        // backtrace_symbols returns one malloc'd block, so a single free releases the names too.
        std::free(names);
        all.push_back(std::move(out));
    }
    t_traceCount = 0;
    t_tracing = was;
    return all;
}
}  // namespace Testing

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}

// Memory from malloc and aligned_alloc is both released by free, so size and alignment are
// ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
