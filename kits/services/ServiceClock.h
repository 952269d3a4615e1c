#pragma once
#include <cstdint>

namespace Services {

// The engine's clock as the main thread published it at the start of the current frame:
// what a simulated outside service stamps its journal lines with. Callable from any thread.
struct ClockStamp {
    double t = 0;       // game time, seconds
    double rt = 0;      // real time since start, seconds
    int64_t frame = 0;  // frame index
};
ClockStamp ClockNow();

}  // namespace Services
