#pragma once
#include <cstdint>
#include <vector>

namespace LevelTool {

// What the line tracer knows during one stroke, as the rules model keeps it. Small and copyable,
// so a search can branch from any moment of a stroke.
struct TracerState {
    std::vector<uint8_t> permanent;  // per segment
    std::vector<double> drawnPercent;
    int current = -1;
    bool traceFromEnd = false;
    int startingNode = -1;
    bool isDrawing = false;
    bool isDragging = false;
    bool isFailedAlready = false;
    bool won = false;
    bool failed = false;
    int permanentCount = 0;
    int frames = 0;  // trace steps taken
    // Why the attempt ended, for messages.
    int blockedNode = -1;  // the dead end the stroke ran into
    bool liftedEarly = false;
    // The last segment that the restart rule cleared after it had been drawn, or -1.
    int clearedSegment = -1;
};

}  // namespace LevelTool
