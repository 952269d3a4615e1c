#pragma once
#include <cstddef>
#include <new>

namespace Engine {

// Recycled memory for the small objects that come and go during play (timed sequences and
// their records, tweens): blocks are kept in free lists by size class (multiples of 64 bytes
// up to kMaxBlock) and handed out again, so starting a sequence or a tween in a steady frame
// allocates nothing once one of its size has come and gone. Larger requests go to the heap.
//
// Each thread has its own free lists, released when the thread ends; a block may be freed on
// another thread than the one that took it. Under AddressSanitizer a free block is poisoned, so
// a use after free is still reported.
class SmallPool {
public:
    static constexpr std::size_t kMaxBlock = 4096;
    static void* Allocate(std::size_t bytes);
    static void Free(void* p) noexcept;
};

// An allocator over SmallPool, for std::allocate_shared and containers.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { SmallPool::Free(p); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

}  // namespace Engine
