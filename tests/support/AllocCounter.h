#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// Heap allocations made through operator new on the calling thread, counted by the global
// operator new of the kit tests (AllocCounter.cpp). Take a reading before and after the code
// under test; work on other threads does not disturb it.
class AllocCounter {
public:
    static uint64_t Count();

    // While on, each allocation on this thread also records where it came from (a few frames
    // of the call stack, the first kMaxTraces), so a failing test can say who allocated.
    static void SetTracing(bool on);
    static constexpr int kMaxTraces = 2048;
    // The recorded call stacks, one text per allocation (symbol lines, newest call first),
    // and forgets them. Symbols need the test program linked with exported symbols.
    static std::vector<std::string> TakeTraces();

    // Allocations on this thread since the counter was made.
    AllocCounter() : m_start(Count()) {}
    uint64_t Allocations() const { return Count() - m_start; }

private:
    uint64_t m_start;
};

}  // namespace Testing
