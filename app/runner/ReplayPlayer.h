#pragma once
#include <cstddef>
#include <vector>

#include "app/runner/Replay.h"

namespace App {

// Feeds a replay into the running world. Each frame, at the start of its input step (before
// the input queue is applied, so touches land in the same frame), it applies every line whose
// clock has reached the line's time: "t" lines by the frame's game time, "rt" lines by its real
// time; lines due in the same frame apply in file order. Touches go through the input queue as
// finger 0 (world points through the main camera at that moment); the back key is Escape;
// background, foreground, offline and online change the device state at once.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    bool done() const { return m_applied == m_replay.lines().size(); }
    size_t pending() const { return m_replay.lines().size() - m_applied; }
    // Real time of the frame that applied the last line (-1 before).
    double doneAtRealTime() const { return m_doneAt; }
    // The first line not applied yet (nullptr when done), for messages.
    const ReplayLine* firstPending() const;

    // Real time a replay may lag behind its latest line (game time stood still for that long)
    // before a run gives up on the lines that never came due.
    static constexpr double kStallSeconds = 600.0;

private:
    void ApplyDue();
    void Apply(const ReplayLine& line);

    const Replay& m_replay;
    std::vector<size_t> m_byClock[2];  // indices of the game-time and real-time lines
    size_t m_next[2] = {0, 0};
    size_t m_applied = 0;
    double m_doneAt = -1;
    int m_hook = 0;
};

}  // namespace App
