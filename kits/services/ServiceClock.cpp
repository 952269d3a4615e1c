/*
 * Copies the engine's published clock into the stamp used by journal lines.
 */
#include "kits/services/ServiceClock.h"

#include "engine/core/FrameBarrier.h"

namespace Services {

ClockStamp ClockNow() {
    const Engine::ClockSnapshot c = Engine::PublishedClock();
    return {c.time, c.realTime, c.frame};
}

}  // namespace Services
