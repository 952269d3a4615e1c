#pragma once
#include <cstdint>

namespace Engine {

// The clock as the main thread published it at the start of the current frame. Any thread
// may read it: simulated outside kits stamp their journals and schedule their callbacks
// with it, since they must never touch the runtime itself.
struct ClockSnapshot {
    double time = 0;      // game time, seconds
    double realTime = 0;  // real time since start, seconds
    int64_t frame = 0;    // index of the frame (0 during the first)
};
ClockSnapshot PublishedClock();

// Work that lives on another thread but must catch up with the clock at a fixed point of
// every frame: right after the clock advances, before Start, input and Update. The runtime
// calls CatchUp on the main thread and continues only when it returns, so what another
// thread delivers for a given moment is there in the same frame, headless or windowed.
//
// Registration is process-wide and survives Runtime::Reset. CatchUp must not register or
// remove barriers, and nothing may remove a barrier from inside another barrier's CatchUp.
class FrameBarrier {
public:
    virtual ~FrameBarrier() = default;
    virtual void CatchUp(double realTime) = 0;

    static void Add(FrameBarrier* barrier);
    static void Remove(FrameBarrier* barrier);

private:
    friend class Runtime;
    // Publishes the clock; with catchUp, then runs every barrier (once per frame).
    static void Publish(const ClockSnapshot& clock, bool catchUp);
};

}  // namespace Engine
