/*
 * Serves small blocks from per-thread free lists, one per size class, and turns to malloc when
 * that list is empty or the request exceeds kMaxBlock. The header before each payload records the
 * class, so Free needs no size. Pooled blocks return to the heap only when their thread's lists
 * are destroyed.
 */
#include "engine/core/SmallPool.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SW_POISON(p, n) ((void)(p), (void)(n))
#define SW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine {
namespace {

constexpr std::size_t kStep = 64;
constexpr int kClasses = int(SmallPool::kMaxBlock / kStep);
// Every block starts with a header naming its class (-1: from the heap, not pooled); the
// header keeps the payload aligned for any type.
struct alignas(std::max_align_t) Header {
    int sizeClass;
};
// The link lives in the freed payload itself, overwriting its first bytes.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* heads[kClasses] = {};
    ~Lists() {
        for (FreeBlock*& head : heads)
            while (head) {
                SW_UNPOISON(head, sizeof(FreeBlock));
                FreeBlock* next = head->next;
                std::free(reinterpret_cast<Header*>(head) - 1);
                head = next;
            }
    }
};

Lists& Mine() {
    thread_local Lists lists;
    return lists;
}

}  // namespace

void* SmallPool::Allocate(std::size_t bytes) {
    // Zero would wrap around in bytes - 1; as 1 it takes class 0.
    if (bytes == 0) bytes = 1;
    // 1 to 64 bytes give class 0, 65 gives class 1, 4096 gives class 63.
    const int c = bytes <= kMaxBlock ? int((bytes - 1) / kStep) : -1;
    if (c >= 0) {
        FreeBlock*& head = Mine().heads[c];
        if (head) {
            FreeBlock* b = head;
            SW_UNPOISON(b, (std::size_t(c) + 1) * kStep);
            head = b->next;
            return b;
        }
    }
    const std::size_t payload = c >= 0 ? (std::size_t(c) + 1) * kStep : bytes;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + payload));
    if (!h) throw std::bad_alloc();
    h->sizeClass = c;
    return h + 1;
}

void SmallPool::Free(void* p) noexcept {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    const int c = h->sizeClass;
    if (c < 0) {
        std::free(h);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    FreeBlock*& head = Mine().heads[c];
    b->next = head;
    head = b;
    // The link stays readable, since Allocate follows it to the next block; the rest is poisoned
    // until reuse.
    SW_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), (std::size_t(c) + 1) * kStep - sizeof(FreeBlock));
}

}  // namespace Engine
