/*
 * Measures a level's geometry and combines the figures into one difficulty number. Compute counts
 * segments by kind and by the pair of nodes they join, then adds the crossings, found on sampled
 * polylines, and the traps, found by replaying a solution walk. Nothing is kept between calls.
 */
#include "app/levels/LevelStats.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/levels/EulerTrail.h"

namespace LevelTool {

namespace {

// Solves a + t * r = c + u * s with cross products; the pieces meet when t and u both lie in 0 to
// 1, ends included. Parallel pieces, even overlapping ones, count as not meeting.
bool SegmentsIntersect(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c, Engine::Vector2 d, Engine::Vector2& at) {
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-12) return false;
    const double qx = c.x - a.x, qy = c.y - a.y;
    const double t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    at = {float(a.x + rx * t), float(a.y + ry * t)};
    return true;
}

}  // namespace

int LevelStats::CountCrossings(const LevelGeometry& g) {
    constexpr double kNearNode = 0.2, kSamePoint = 0.2;
    std::vector<std::vector<Engine::Vector2>> lines;
    for (int s = 0; s < g.segmentCount(); ++s) lines.push_back(g.Sample(s, 0.05));
    int count = 0;
    for (int i = 0; i < g.segmentCount(); ++i)
        for (int j = i + 1; j < g.segmentCount(); ++j) {
            std::vector<Engine::Vector2> found;
            for (size_t a = 0; a + 1 < lines[size_t(i)].size(); ++a)
                for (size_t b = 0; b + 1 < lines[size_t(j)].size(); ++b) {
                    Engine::Vector2 p;
                    if (!SegmentsIntersect(lines[size_t(i)][a], lines[size_t(i)][a + 1], lines[size_t(j)][b],
                                           lines[size_t(j)][b + 1], p))
                        continue;
                    // Segments that share a node always meet there, so hits within 0.2 of it are
                    // dropped. A crossing farther along the same two segments still counts.
                    bool atSharedNode = false;
                    for (int n : {g.FromNode(i), g.ToNode(i)})
                        if (g.Touches(j, n) && Engine::Vector2::Distance(p, g.NodePosition(n)) < kNearNode) atSharedNode = true;
                    if (atSharedNode) continue;
                    bool known = false;
                    // A crossing at a joint between sampled pieces is hit by both neighbours, so
                    // hits of this pair closer than 0.2 count once.
                    for (auto q : found) known = known || Engine::Vector2::Distance(p, q) < kSamePoint;
                    if (!known) found.push_back(p);
                }
            count += int(found.size());
        }
    return count;
}

int LevelStats::CountTraps(const LevelGeometry& g, int startNode, const std::vector<int>& walk) {
    if (walk.empty() || startNode < 0) return 0;
    std::vector<uint8_t> used(size_t(g.segmentCount()), 0);
    int at = startNode, traps = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        // The choice of first segment is not judged; traps are counted from the second step on.
        if (i > 0)
            for (int s : g.SegmentsAt(at)) {
                if (used[size_t(s)] || s == walk[i]) continue;
                // The wrong turn is tried on a copy, so the real walk's record stays intact. Each
                // such turn adds one, so a node with two bad exits adds two.
                std::vector<uint8_t> tryUsed = used;
                tryUsed[size_t(s)] = 1;
                if (!EulerTrail::CanFinishFrom(g, tryUsed, g.OtherNode(s, at))) ++traps;
            }
        used[size_t(walk[i])] = 1;
        at = g.OtherNode(walk[i], at);
    }
    return traps;
}

LevelStats LevelStats::Compute(const LevelGeometry& g, int startNode, const std::vector<int>& walk) {
    LevelStats st;
    st.segments = g.segmentCount();
    st.nodes = g.nodeCount();
    st.oddNodes = int(EulerTrail::OddNodes(g).size());
    std::map<std::pair<int, int>, int> pairs;
    for (int s = 0; s < g.segmentCount(); ++s) {
        if (g.IsCurved(s)) ++st.curved;
        // Ordering the two nodes makes a segment from 2 to 5 and one from 5 to 2 share a key;
        // three segments on one key add 2 parallels.
        ++pairs[{std::min(g.FromNode(s), g.ToNode(s)), std::max(g.FromNode(s), g.ToNode(s))}];
    }
    for (auto& [key, k] : pairs) st.parallels += k - 1;
    st.crossings = CountCrossings(g);
    st.traps = CountTraps(g, startNode, walk);
    // For example, 8 segments with 2 curved, 1 crossing, 1 parallel and 1 trap give 8 + 1 + 0.5 +
    // 2 + 2 = 13.5.
    st.difficulty = st.segments + 0.5 * st.curved + 0.5 * st.crossings + 2.0 * st.parallels + 2.0 * st.traps;
    return st;
}

}  // namespace LevelTool
