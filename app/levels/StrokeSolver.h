#pragma once
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/levels/FingerPath.h"
#include "app/levels/LevelGeometry.h"
#include "app/levels/SolvedStroke.h"
#include "app/levels/TracerRules.h"

namespace LevelTool {

struct SolveResult {
    std::optional<SolvedStroke> stroke;
    std::string failure;  // why no stroke was found
    int piecesTried = 0;
};

// Finds a stroke that wins a level under the tracer's rules.
//
// The order of segments is an Euler trail (Hierholzer's first; others when the rules reject it,
// by a depth-first search over the choices at each node that keeps the rest walkable). The finger
// travels along each segment's curve; at a node it either follows the curve into the node and on
// into the next segment, or cuts the corner from the last stretch of one segment into the first
// stretch of the next (the tracer completes a segment at once past 60 % when the finger is
// nearer the next one). Every piece is checked by the rules model: the segment just left is
// permanent, the next one is being traced from the shared node, nothing else changed. A stroke
// is accepted only when it also wins sampled at other finger speeds, so that it does not hang
// on a lucky frame.
class StrokeSolver {
public:
    struct Options {
        double step = FingerPath::kDefaultStep;
        int maxPieces = 100000;
        bool requireRobust = true;
    };

    // The solver refers to `geometry`, which must outlive it.
    explicit StrokeSolver(const LevelGeometry& geometry) : StrokeSolver(geometry, Options{}) {}
    StrokeSolver(const LevelGeometry& geometry, Options options);
    explicit StrokeSolver(LevelGeometry&&) = delete;
    StrokeSolver(LevelGeometry&&, Options) = delete;

    // Any winning stroke.
    SolveResult Solve();
    // A stroke that walks exactly `walk` from `startNode` (a hint path, say).
    SolveResult SolveWalk(int startNode, const std::vector<int>& walk);

    // Feeds `samples` to a fresh tracer model as press, one trace step per frame, lift.
    static TracerState Replay(const TracerRules& rules, const std::vector<Engine::Vector2>& samples);
    // True when the path also wins sampled at the other finger speeds the solver insists on.
    bool IsRobust(const std::vector<Engine::Vector2>& corners) const;

private:
    struct Search;
    struct Leg {
        int segment;
        bool forward;  // walked from its start node to its end node
    };
    bool Descend(Search& s, int depth);
    bool TryFirst(Search& s, Leg first);
    bool TryNext(Search& s, Leg next);
    std::vector<Leg> Candidates(const Search& s);
    bool Exhausted() const { return m_pieces > m_attemptLimit; }
    std::string Check(const Search& s, Leg expected, bool last) const;
    void Feed(Search& s) const;
    double WalkPercent(Leg leg, double fraction) const { return leg.forward ? fraction : 1.0 - fraction; }
    int EndNode(Leg leg) const;
    int StartNode(Leg leg) const;
    void NoteFailure(int depth, const std::string& why);
    bool Accept(Search& s);

    const LevelGeometry* m_geometry;
    TracerRules m_rules;
    Options m_options;
    // Fixed order of the walk, when solving a given path.
    const std::vector<int>* m_fixedWalk = nullptr;
    std::vector<int> m_preferred;  // Hierholzer's trail, tried first
    std::unordered_set<std::string> m_deadStates;
    int m_pieces = 0;
    int m_attemptLimit = 0;
    int m_attempt = 0;
    std::mt19937 m_random;
    int m_bestDepth = -1;
    std::string m_bestFailure;
    std::optional<SolvedStroke> m_found;
};

}  // namespace LevelTool
