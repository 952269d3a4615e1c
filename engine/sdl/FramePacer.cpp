/*
 * Measures the time between frames and sleeps to a running schedule, with separate state for each,
 * so NextDelta and WaitForNextFrame don't disturb one another.
 */
#include "engine/sdl/FramePacer.h"

#include <thread>

namespace Engine::Sdl {

double FramePacer::NextDelta(int rate) {
    Clock::time_point now = Clock::now();
    if (!m_started) {
        m_started = true;
        m_last = now;
        return 1.0 / double(TargetRate(rate));
    }
    double d = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    return Clamp(d);
}

void FramePacer::WaitForNextFrame(int rate) {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / TargetRate(rate)));
    Clock::time_point now = Clock::now();
    // Steps from the previous deadline, not from now, so lateness doesn't add up: at rate 100,
    // waking 2 ms late leaves 8 ms to the next.
    m_deadline = m_hasDeadline ? m_deadline + period : now + period;
    m_hasDeadline = true;
    if (now >= m_deadline) {
        // Behind: no sleep; far behind: the schedule starts again from now.
        if (now - m_deadline > period) m_deadline = now;
        return;
    }
    std::this_thread::sleep_until(m_deadline);
}

}  // namespace Engine::Sdl
