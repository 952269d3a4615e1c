/*
 * Decides whether a drawing can be traced in one stroke without repeating a segment, and finds
 * such a stroke. The functions share no state: each takes the geometry and works on local arrays
 * indexed by node or segment number. PreferredStart derives a start node from the parts and the
 * odd nodes; Hierholzer takes a start, asks CanFinishFrom whether a full trail exists, and then
 * builds it.
 */
#include "app/levels/EulerTrail.h"

#include <algorithm>

namespace LevelTool {

int EulerTrail::Degree(const LevelGeometry& g, int node) {
    int d = 0;
    // SegmentsAt lists a loop once although both its ends meet the node, so a loop counts 2 here.
    for (int s : g.SegmentsAt(node)) d += g.FromNode(s) == g.ToNode(s) ? 2 : 1;
    return d;
}

std::vector<int> EulerTrail::OddNodes(const LevelGeometry& g) {
    std::vector<int> odd;
    for (int n = 0; n < g.nodeCount(); ++n)
        if (Degree(g, n) % 2 == 1) odd.push_back(n);
    return odd;
}

std::vector<std::vector<int>> EulerTrail::Parts(const LevelGeometry& g) {
    std::vector<int> partOfSegment(size_t(g.segmentCount()), -1);
    std::vector<std::vector<int>> parts;
    for (int first = 0; first < g.segmentCount(); ++first) {
        // The first unassigned segment opens a new part, so parts come out in order of their
        // lowest segment. A node without segments belongs to no part.
        if (partOfSegment[size_t(first)] >= 0) continue;
        const int id = int(parts.size());
        parts.emplace_back();
        std::vector<int> stack{first};
        partOfSegment[size_t(first)] = id;
        while (!stack.empty()) {
            int s = stack.back();
            stack.pop_back();
            parts.back().push_back(s);
            for (int node : {g.FromNode(s), g.ToNode(s)})
                for (int t : g.SegmentsAt(node))
                    if (partOfSegment[size_t(t)] < 0) {
                        // Marked when pushed, not when popped, so a segment reachable from several
                        // neighbours enters the stack once.
                        partOfSegment[size_t(t)] = id;
                        stack.push_back(t);
                    }
        }
        std::sort(parts.back().begin(), parts.back().end());
    }
    return parts;
}

bool EulerTrail::CanFinishFrom(const LevelGeometry& g, const std::vector<uint8_t>& used, int at) {
    int remaining = 0;
    for (uint8_t u : used) remaining += u ? 0 : 1;
    if (remaining == 0) return true;
    // Degrees over what is left.
    int odd = 0;
    bool atOdd = false, atHasSegment = false;
    for (int n = 0; n < g.nodeCount(); ++n) {
        int d = 0;
        for (int s : g.SegmentsAt(n))
            if (!used[size_t(s)]) d += g.FromNode(s) == g.ToNode(s) ? 2 : 1;
        if (d % 2 == 1) {
            ++odd;
            if (n == at) atOdd = true;
        }
        if (n == at && d > 0) atHasSegment = true;
    }
    // Also turns away an `at` outside the node range before it is used as an index below.
    if (!atHasSegment) return false;
    // A trail that does not close has its two ends at the odd nodes, so with two of them `at` must
    // be one.
    if (!(odd == 0 || (odd == 2 && atOdd))) return false;
    // Everything left must hang together with `at`.
    std::vector<uint8_t> seen(size_t(g.nodeCount()), 0);
    std::vector<int> stack{at};
    seen[size_t(at)] = 1;
    int reached = 0;
    std::vector<uint8_t> counted(used.size(), 0);
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        for (int s : g.SegmentsAt(n)) {
            if (used[size_t(s)]) continue;
            // A segment is met from both of its ends but may count only once towards `reached`.
            if (!counted[size_t(s)]) {
                counted[size_t(s)] = 1;
                ++reached;
            }
            int o = g.OtherNode(s, n);
            if (!seen[size_t(o)]) {
                seen[size_t(o)] = 1;
                stack.push_back(o);
            }
        }
    }
    return reached == remaining;
}

std::vector<int> EulerTrail::Hierholzer(const LevelGeometry& g, int start) {
    const int segments = g.segmentCount();
    if (segments == 0 || start < 0) return {};
    std::vector<uint8_t> used(size_t(segments), 0);
    if (!CanFinishFrom(g, used, start)) return {};
    std::vector<size_t> nextAt(size_t(g.nodeCount()), 0);
    // Stack of (node, segment by which it was reached).
    std::vector<std::pair<int, int>> stack{{start, -1}};
    std::vector<int> trail;
    while (!stack.empty()) {
        const int n = stack.back().first;
        const auto& at = g.SegmentsAt(n);
        size_t& k = nextAt[size_t(n)];
        while (k < at.size() && used[size_t(at[k])]) ++k;
        if (k < at.size()) {
            const int s = at[k];
            used[size_t(s)] = 1;
            stack.push_back({g.OtherNode(s, n), s});
        } else {
            // Written only when the node has nothing left, which splices in side loops and yields
            // the trail backwards. For segments 0 (0-1), 1 (1-2), 2 (2-0) from node 0 the pops
            // give 2, 1, 0.
            if (stack.back().second >= 0) trail.push_back(stack.back().second);
            stack.pop_back();
        }
    }
    std::reverse(trail.begin(), trail.end());
    if (int(trail.size()) != segments) return {};
    return trail;
}

int EulerTrail::PreferredStart(const LevelGeometry& g) {
    if (g.segmentCount() == 0 || Parts(g).size() != 1) return -1;
    std::vector<int> odd = OddNodes(g);
    if (odd.size() == 2) return odd[0];
    if (odd.empty()) return g.FromNode(0);
    return -1;
}

}  // namespace LevelTool
