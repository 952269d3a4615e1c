#pragma once
#include <cstdint>

namespace Testing {

// Heap allocations made through operator new on the calling thread, counted by the global
// operator new of the kit tests (AllocCounter.cpp). Take a reading before and after the code
// under test; work on other threads does not disturb it.
class AllocCounter {
public:
    static uint64_t Count();

    // Allocations on this thread since the counter was made.
    AllocCounter() : m_start(Count()) {}
    uint64_t Allocations() const { return Count() - m_start; }

private:
    uint64_t m_start;
};

}  // namespace Testing
