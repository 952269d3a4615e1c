#include "engine/core/FrameBarrier.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Engine {

namespace {

struct Barriers {
    std::mutex clockMutex;
    ClockSnapshot clock;
    // Held while the barriers run, so a barrier cannot be removed (and destroyed) midway.
    std::mutex listMutex;
    std::vector<FrameBarrier*> list;
};

Barriers& B() {
    static Barriers* b = new Barriers();  // never destroyed: kits' threads may outlive main's statics
    return *b;
}

}  // namespace

ClockSnapshot PublishedClock() {
    Barriers& b = B();
    std::lock_guard lock(b.clockMutex);
    return b.clock;
}

void FrameBarrier::Add(FrameBarrier* barrier) {
    Barriers& b = B();
    std::lock_guard lock(b.listMutex);
    if (std::find(b.list.begin(), b.list.end(), barrier) == b.list.end()) b.list.push_back(barrier);
}

void FrameBarrier::Remove(FrameBarrier* barrier) {
    Barriers& b = B();
    std::lock_guard lock(b.listMutex);
    b.list.erase(std::remove(b.list.begin(), b.list.end(), barrier), b.list.end());
}

void FrameBarrier::Publish(const ClockSnapshot& clock, bool catchUp) {
    Barriers& b = B();
    {
        std::lock_guard lock(b.clockMutex);
        b.clock = clock;
    }
    if (!catchUp) return;
    std::lock_guard lock(b.listMutex);
    for (FrameBarrier* barrier : b.list) barrier->CatchUp(clock.realTime);
}

}  // namespace Engine
