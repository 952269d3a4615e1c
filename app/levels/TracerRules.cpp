/*
 * Plays the line tracer's rules forward on a TracerState that the caller owns; the rules object
 * keeps only the geometry pointer and its options, so one instance can serve many states. A stroke
 * runs as Fresh, PointerDown, one Step per frame, then PointerUp. PointerDown and Step settle
 * which segment is current and from which end it is traced, then hand over to TraceLine, which
 * draws and tests for the win and for a dead end. Percentages run from 0 at a segment's FromNode
 * to 1 at its ToNode, whichever way the finger goes.
 */
#include "app/levels/TracerRules.h"

#include <cmath>
#include <limits>

namespace LevelTool {

TracerRules::TracerRules(const LevelGeometry& geometry, Options options) : m_geometry(&geometry), m_options(options) {}

TracerState TracerRules::Fresh() const {
    TracerState s;
    s.permanent.assign(size_t(m_geometry->segmentCount()), 0);
    s.drawnPercent.assign(size_t(m_geometry->segmentCount()), 0.0);
    return s;
}

float TracerRules::Distance(Engine::Vector2 finger, Engine::Vector2 onDrawing) const {
    // The depth swamps tiny offsets in single precision: at 9.7 its square is about 94.09, and a
    // flat distance of 0.001 adds only 0.000001, which a float of that size cannot hold, so it
    // ties with 0.
    const float dx = finger.x - onDrawing.x, dy = finger.y - onDrawing.y, dz = m_options.touchDepth;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int TracerRules::NearestUntraced(const TracerState& s, Engine::Vector2 finger) const {
    float best = std::numeric_limits<float>::max();
    double bestFlat = std::numeric_limits<double>::max();
    int index = -1;
    for (int i = 0; i < m_geometry->segmentCount(); ++i) {
        if (s.permanent[size_t(i)]) continue;
        // A segment whose bounding box is clearly farther than the best so far cannot be nearer
        // (0.01 units apart keeps even single-precision near-ties out of the shortcut).
        if (m_geometry->BoxDistance(i, finger) > bestFlat) continue;
        const Engine::Vector2 on = m_geometry->Project(i, finger).position;
        const float d = Distance(finger, on);
        if (d < best) {
            best = d;
            index = i;
            const double dx = double(finger.x) - on.x, dy = double(finger.y) - on.y;
            bestFlat = std::sqrt(dx * dx + dy * dy) + 0.01;
        }
    }
    return index;
}

bool TracerRules::IsNodeBlocked(const TracerState& s, int node) const {
    if (node < 0) return false;
    for (int i : m_geometry->SegmentsAt(node))
        if (!s.permanent[size_t(i)]) return false;
    return true;
}

// The start of `a` is tested first, so when two segments join the same two nodes the answer is
// FromNode(a).
int TracerRules::CommonNode(int a, int b) const {
    const int aStart = m_geometry->FromNode(a), aEnd = m_geometry->ToNode(a);
    if (m_geometry->Touches(b, aStart)) return aStart;
    if (m_geometry->Touches(b, aEnd)) return aEnd;
    return -1;
}

bool TracerRules::SharesNode(int a, int b) const { return CommonNode(a, b) >= 0; }

void TracerRules::MakePermanent(TracerState& s, int segment) const {
    // The guard keeps permanentCount equal to the number of set flags, which TraceLine relies on
    // for the win; Step may ask for a segment that is already permanent.
    if (!s.permanent[size_t(segment)]) {
        s.permanent[size_t(segment)] = 1;
        ++s.permanentCount;
    }
}

void TracerRules::ResetDrawing(TracerState& s, int segment) const {
    if (s.permanent[size_t(segment)]) {
        s.permanent[size_t(segment)] = 0;
        --s.permanentCount;
        s.clearedSegment = segment;
    }
    s.drawnPercent[size_t(segment)] = 0.0;
}

void TracerRules::DrawLine(TracerState& s, int segment, double percent, bool fromEnd) const {
    // A finished segment keeps its final percentage while the finger lingers on it.
    if (s.permanent[size_t(segment)]) return;
    // The threshold is a single-precision fraction compared in double precision.
    const float t = m_geometry->level().segments[size_t(segment)].completionPercentage / 100.0f;
    s.drawnPercent[size_t(segment)] = percent;
    if (!fromEnd) {
        if (percent >= double(t)) {
            MakePermanent(s, segment);
            s.drawnPercent[size_t(segment)] = 1.0;
        }
    } else {
        // Drawing from the end runs the percentage downwards, so the threshold is mirrored: with
        // completionPercentage 75 a segment completes at 0.75 or more from its start, or at 0.25
        // or less from its end.
        const float rest = 1.0f - t;
        if (percent <= double(rest)) {
            MakePermanent(s, segment);
            s.drawnPercent[size_t(segment)] = 0.0;
        }
    }
}

void TracerRules::TriggerGameOver(TracerState& s) const {
    if (s.won || s.failed) return;
    s.failed = true;
    s.isDrawing = false;
}

void TracerRules::TraceLine(TracerState& s, Engine::Vector2 finger) const {
    const int cur = s.current;
    DrawLine(s, cur, m_geometry->Project(cur, finger).percent, s.traceFromEnd);
    const int destination = s.traceFromEnd ? m_geometry->FromNode(cur) : m_geometry->ToNode(cur);
    // The win is tested before the dead end, because after the last segment the destination has no
    // untraced segment left either and would count as blocked.
    if (s.permanentCount == m_geometry->segmentCount()) {
        if (!s.won && !s.failed) {
            s.won = true;
            s.isDrawing = false;
        }
        return;
    }
    if (IsNodeBlocked(s, destination) && !s.won && !s.failed) {
        s.blockedNode = destination;
        TriggerGameOver(s);
        s.isFailedAlready = true;
    }
}

void TracerRules::PointerDown(TracerState& s, Engine::Vector2 finger) const {
    if (s.won || s.failed || m_geometry->segmentCount() == 0) return;
    s.isFailedAlready = false;
    for (int i = 0; i < m_geometry->segmentCount(); ++i) ResetDrawing(s, i);
    // ResetDrawing notes each permanent segment it clears, so this must follow the loop; a new
    // press is not a restart.
    s.clearedSegment = -1;
    s.isDrawing = true;
    s.current = NearestUntraced(s, finger);
    s.traceFromEnd = m_geometry->Project(s.current, finger).percent > 0.5;
    s.startingNode = s.traceFromEnd ? m_geometry->ToNode(s.current) : m_geometry->FromNode(s.current);
    TraceLine(s, finger);
    s.isDragging = true;
}

void TracerRules::Step(TracerState& s, Engine::Vector2 finger) const {
    if (!s.isDrawing || !s.isDragging || s.won || s.failed) return;
    ++s.frames;
    const int n = NearestUntraced(s, finger);
    if (n < 0) return;
    // Once the current segment is permanent NearestUntraced skips it, so this branch is taken even
    // if the finger has not left it.
    if (n != s.current) {
        const int cur = s.current;
        const double p = m_geometry->Project(cur, finger).percent;
        const int common = m_geometry->Touches(n, s.startingNode) ? CommonNode(cur, n) : -1;
        if (common >= 0) {
            // Restart: the finger went back into another branch at the node where this segment
            // began, so this one is given up, even when it was already complete.
            ResetDrawing(s, cur);
            s.current = n;
            s.traceFromEnd = common == m_geometry->ToNode(n);
            s.startingNode = common;
        } else if ((!s.traceFromEnd && p >= 0.6) || (s.traceFromEnd && p <= 0.4)) {
            // Both tests ask for 60 % of the way: 0.65 is enough from the start, while from the
            // end the percentage must have fallen to 0.4.
            if (SharesNode(cur, n)) {
                const Engine::Vector2 nStart = m_geometry->NodePosition(m_geometry->FromNode(n));
                const Engine::Vector2 nEnd = m_geometry->NodePosition(m_geometry->ToNode(n));
                const int nearer = Distance(finger, nStart) < Distance(finger, nEnd) ? m_geometry->FromNode(n)
                                                                                     : m_geometry->ToNode(n);
                const bool nearerIsCommon = m_geometry->Touches(cur, nearer);
                // DrawLine sets the final percentage, and MakePermanent then completes the segment
                // whatever its threshold.
                DrawLine(s, cur, s.traceFromEnd ? 0.0 : 1.0, s.traceFromEnd);
                MakePermanent(s, cur);
                s.current = n;
                const bool d = m_geometry->Project(n, finger).percent > 0.5;
                // Tracing should begin at the shared node even when the finger is already past the
                // middle of `n`. If it projects to 0.8 and the nearer end is not shared, `d` is
                // true and is turned round, so `n` is traced from its start.
                s.traceFromEnd = nearerIsCommon ? d : !d;
            }
            s.startingNode = s.traceFromEnd ? m_geometry->ToNode(s.current) : m_geometry->FromNode(s.current);
        }
    }
    TraceLine(s, finger);
}

void TracerRules::PointerUp(TracerState& s) const {
    if (s.won || s.failed || !s.isDragging) return;
    s.isDragging = false;
    s.isDrawing = false;
    // PointerDown cleared this flag, so lifting before the stroke has won or failed is itself a
    // failure.
    if (!s.isFailedAlready) {
        s.liftedEarly = true;
        TriggerGameOver(s);
    }
    s.isFailedAlready = true;
}

}  // namespace LevelTool
