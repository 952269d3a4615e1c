/*
 * Searches depth-first for a finger path that wins under the tracer model, adding one segment at a
 * time. Candidates ranks the possible next segments, TryNext tries several ways round the corner,
 * Feed plays the new samples and Check decides whether the tracer did what was planned. Each try
 * works on a copy of the Search, so a failed branch leaves its parent unchanged. The piece
 * counter, dead states, best failure and found stroke are shared by the whole search. Solve and
 * SolveWalk do not reset them at the start, so each call wants a solver of its own.
 */
#include "app/levels/StrokeSolver.h"

#include <algorithm>
#include <random>

#include "app/levels/EulerTrail.h"

namespace LevelTool {

namespace {

// Corner cuts, as (distance before the node where the finger leaves the segment, distance
// after the node where it joins the next one), in world units. Clamped so that the finger always
// leaves past 60 % and joins before the middle of the next segment.
constexpr std::pair<double, double> kCuts[] = {{0.35, 0.35}, {0.6, 0.5}, {0.2, 0.25}, {1.0, 0.8}, {0.5, 0.15}};
// How far into the first segment the finger is pressed down, in world units.
constexpr double kPressDepths[] = {0.3, 0.15, 0.6};
// Pieces the first search attempt may try; each later attempt gets twice as many.
constexpr int kFirstAttemptPieces = 1500;

std::string Quote(const std::string& id) { return "\"" + id + "\""; }

}  // namespace

// One state of the search, copied for each try. `tracer` has seen exactly the first `fed` samples
// of `finger`, and `used` marks the segments in `legs`. Between tries the finger rests halfway
// along the last leg, because the way it leaves depends on the segment that comes next.
struct StrokeSolver::Search {
    TracerState tracer;
    FingerPath finger;
    size_t fed = 0;
    std::vector<Leg> legs;
    std::vector<uint8_t> used;
    int startNode = -1;
};

// Keeps a pointer to the geometry, which must therefore outlive the solver.
StrokeSolver::StrokeSolver(const LevelGeometry& geometry, Options options)
    : m_geometry(&geometry), m_rules(geometry), m_options(options) {}

int StrokeSolver::EndNode(Leg leg) const {
    return leg.forward ? m_geometry->ToNode(leg.segment) : m_geometry->FromNode(leg.segment);
}

int StrokeSolver::StartNode(Leg leg) const {
    return leg.forward ? m_geometry->FromNode(leg.segment) : m_geometry->ToNode(leg.segment);
}

// The first sample is both the press and the first frame. Playing stops at a win or a failure, but
// the lift is still applied, so the returned state is the one after the finger has left the
// screen.
TracerState StrokeSolver::Replay(const TracerRules& rules, const std::vector<Engine::Vector2>& samples) {
    TracerState s = rules.Fresh();
    if (samples.empty()) return s;
    rules.PointerDown(s, samples[0]);
    rules.Step(s, samples[0]);
    for (size_t i = 1; i < samples.size() && !s.won && !s.failed; ++i) rules.Step(s, samples[i]);
    rules.PointerUp(s);
    return s;
}

// Resamples the same corners at other finger speeds and requires a win each time. With a step of
// 0.1 the variants are 0.1 with a phase of 0.05, then 0.07 and 0.14.
bool StrokeSolver::IsRobust(const std::vector<Engine::Vector2>& corners) const {
    const double step = m_options.step;
    const std::pair<double, double> variants[] = {{step, 0.5 * step}, {0.7 * step, 0.0}, {1.4 * step, 0.0}};
    for (auto [s, phase] : variants)
        if (!Replay(m_rules, FingerPath::Resample(corners, s, phase)).won) return false;
    return true;
}

// Plays only the samples added since the last call. The tracer state carries the effect of the
// earlier ones, so feeding them again would advance it twice.
void StrokeSolver::Feed(Search& s) const {
    const auto& samples = s.finger.samples();
    for (; s.fed < samples.size(); ++s.fed) {
        if (s.fed == 0) m_rules.PointerDown(s.tracer, samples[0]);
        m_rules.Step(s.tracer, samples[s.fed]);
    }
}

// Only a strictly deeper failure replaces the stored one, so the first reason found at the
// greatest depth is the one reported.
void StrokeSolver::NoteFailure(int depth, const std::string& why) {
    if (depth > m_bestDepth) {
        m_bestDepth = depth;
        m_bestFailure = why;
    }
}

// Returns an empty string when the tracer is where the plan wants it, otherwise the reason. For a
// middle leg the finger has just reached the halfway point of `expected`; for the last leg only a
// win will do.
std::string StrokeSolver::Check(const Search& s, Leg expected, bool last) const {
    const TracerState& t = s.tracer;
    const auto& nodes = m_geometry->level().nodes;
    if (last && t.won) return {};
    if (t.failed && t.blockedNode >= 0)
        return "the stroke runs into a dead end at node " + Quote(nodes[size_t(t.blockedNode)].id);
    if (t.failed) return "the attempt fails";
    if (!last && t.current != expected.segment)
        return "the stroke slips into segment " + std::to_string(t.current) + " instead of segment " +
               std::to_string(expected.segment);
    // A leg walked forward must not be traced from the end, and a backward one must be, so equal
    // flags mean the wrong direction.
    if (!last && t.traceFromEnd == expected.forward)
        return "segment " + std::to_string(expected.segment) + " is entered from the wrong end";
    // `expected` joins `legs` only after this check. If it is already permanent at its halfway
    // point, the loop over unwalked segments below reports it as completed too early.
    std::vector<uint8_t> walked(size_t(m_geometry->segmentCount()), 0);
    for (const Leg& leg : s.legs) walked[size_t(leg.segment)] = 1;
    for (const Leg& leg : s.legs)
        if (!t.permanent[size_t(leg.segment)])
            return t.clearedSegment == leg.segment
                       ? "segment " + std::to_string(leg.segment) + " is cleared again by the restart rule"
                       : "segment " + std::to_string(leg.segment) + " is left unfinished";
    for (int i = 0; i < m_geometry->segmentCount(); ++i)
        if (!walked[size_t(i)] && t.permanent[size_t(i)])
            return "segment " + std::to_string(i) + " is completed before its turn";
    // Reached only when the attempt has neither won nor failed and no other segment explains it.
    if (last) return "segment " + std::to_string(expected.segment) + " is not completed at its end";
    return {};
}

// Lists the legs that can follow the last one, best first. A leg qualifies if its segment is
// unused, it leaves from the node just reached, and the remaining segments can still be finished
// from its far end.
std::vector<StrokeSolver::Leg> StrokeSolver::Candidates(const Search& s) {
    const Leg from = s.legs.back();
    const int at = EndNode(from);
    const size_t depth = s.legs.size();
    std::vector<Leg> out;
    for (int seg : m_geometry->SegmentsAt(at)) {
        if (s.used[size_t(seg)]) continue;
        // When a fixed walk is being traced, only the segment it names at this depth is allowed;
        // the search then chooses just corners and the direction of loops.
        if (m_fixedWalk && (*m_fixedWalk)[depth] != seg) continue;
        std::vector<uint8_t> used = s.used;
        used[size_t(seg)] = 1;
        // A loop starts and ends at the same node, so both directions are possible. Any other
        // segment has just one direction that leaves from here.
        const bool loop = m_geometry->FromNode(seg) == m_geometry->ToNode(seg);
        for (bool forward : {true, false}) {
            if (!loop && forward != (m_geometry->FromNode(seg) == at)) continue;
            Leg leg{seg, forward};
            if (EulerTrail::CanFinishFrom(*m_geometry, used, EndNode(leg))) out.push_back(leg);
        }
    }
    // Hierholzer's trail first while the walk still follows it, then the straightest way on.
    bool onPreferred = m_preferred.size() > depth;
    // One differing segment earlier in the walk switches the preference off for the rest of that
    // branch, since the trail's later order no longer fits.
    for (size_t i = 0; onPreferred && i < depth; ++i) onPreferred = s.legs[i].segment == m_preferred[i];
    // The direction is measured from the node back along the arriving segment, so its negative is
    // the finger's heading. The dot product then grows as the next segment turns less.
    const Engine::Vector2 in = -m_geometry->DirectionFrom(from.segment, at);
    std::vector<std::pair<double, Leg>> scored;
    for (const Leg& leg : out) {
        // For unit directions the dot product lies between -1 and 1, so a score of 10 keeps the
        // trail's segment in front even after noise of up to 1.5 is added to the others.
        double score = onPreferred && leg.segment == m_preferred[depth]
                           ? 10.0
                           : double(Engine::Vector2::Dot(in, m_geometry->DirectionFrom(leg.segment, at)));
        // Later attempts vary the order, so that a search stuck below one early choice moves on.
        if (m_attempt > 0) score += std::uniform_real_distribution<double>(0.0, 1.5)(m_random);
        scored.push_back({score, leg});
    }
    // Ties keep their order of discovery, which helps make the result repeatable.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < out.size(); ++i) out[i] = scored[i].second;
    return out;
}

// Turns a winning search state into the stored stroke. A refusal leaves `m_found` untouched, so
// the caller can go on with its next press depth or corner.
bool StrokeSolver::Accept(Search& s) {
    if (m_options.requireRobust && !IsRobust(s.finger.corners())) {
        NoteFailure(int(s.legs.size()), "the stroke wins only at one exact finger speed");
        return false;
    }
    SolvedStroke stroke;
    stroke.startNode = s.startNode;
    for (const Leg& leg : s.legs) stroke.walk.push_back(leg.segment);
    stroke.corners = s.finger.corners();
    stroke.step = m_options.step;
    // Nothing after the winning frame reaches the tracer: end the stroke there.
    const auto& samples = s.finger.samples();
    // Replays from a fresh state, because the tracer in `s` has already played every sample and no
    // longer tells which one won.
    TracerState t = m_rules.Fresh();
    size_t i = 0;
    for (; i < samples.size(); ++i) {
        if (i == 0) m_rules.PointerDown(t, samples[0]);
        m_rules.Step(t, samples[i]);
        if (t.won) break;
    }
    // `i` is the winning frame, so a win at index 40 keeps 41 samples. The minimum covers a loop
    // that ran to the end, where `i` already equals the size.
    stroke.samples.assign(samples.begin(), samples.begin() + long(std::min(i + 1, samples.size())));
    m_found = std::move(stroke);
    return true;
}

// Starts the stroke on `first`, trying the press depths in turn. In a level of one segment this is
// the whole stroke, so the finger goes to the end instead of stopping halfway.
bool StrokeSolver::TryFirst(Search& base, Leg first) {
    const int segments = m_geometry->segmentCount();
    const bool last = segments == 1;
    const double length = m_geometry->Length(first.segment);
    for (double depth : kPressDepths) {
        if (++m_pieces > m_attemptLimit) return false;
        Search s = base;
        s.startNode = StartNode(first);
        // The press lies at most 30 % into the segment: at length 1 a depth of 0.6 becomes 0.3,
        // while at length 4 it stays 0.6, a fraction of 0.15.
        const double f = std::min(depth, 0.3 * length) / length;
        s.finger.Start(m_geometry->PointAt(first.segment, WalkPercent(first, f)));
        s.finger.Follow(*m_geometry, first.segment, WalkPercent(first, f), WalkPercent(first, last ? 1.0 : 0.5));
        if (last) s.finger.Finish();
        Feed(s);
        std::string why = Check(s, first, last);
        if (!why.empty()) {
            NoteFailure(0, "starting on segment " + std::to_string(first.segment) + ": " + why);
            continue;
        }
        s.legs.push_back(first);
        s.used[size_t(first.segment)] = 1;
        if (last) {
            if (Accept(s)) return true;
            continue;
        }
        // Every press that gets this far leaves the tracer in the same state.
        return Descend(s, 1);
    }
    return false;
}

// Extends the stroke from the middle of the last leg to the middle of `next`, or to its end when
// it is the last segment.
bool StrokeSolver::TryNext(Search& base, Leg next) {
    std::string key(base.used.begin(), base.used.end());
    // The key holds the set of used segments and the next leg, but not the order they were walked
    // in. With segments 0 and 1 of three used, the flags 1, 1, 0 followed by "2f" stand for both
    // orders, so a dead end is searched once.
    key += std::to_string(next.segment) + (next.forward ? "f" : "b");
    if (m_deadStates.count(key)) return false;
    const int depth = int(base.legs.size());
    const bool last = depth + 1 == m_geometry->segmentCount();
    const Leg from = base.legs.back();
    const double fromLength = m_geometry->Length(from.segment), nextLength = m_geometry->Length(next.segment);
    const double nextEnd = last ? 1.0 : 0.5;
    const auto& nodes = m_geometry->level().nodes;
    const int at = EndNode(from);
    // Strategy 0 passes exactly through the node; each later one takes a cut from the table, hence
    // the index `strategy - 1`.
    for (int strategy = 0; strategy <= int(std::size(kCuts)); ++strategy) {
        if (++m_pieces > m_attemptLimit) return false;
        Search s = base;
        if (strategy == 0) {
            s.finger.Follow(*m_geometry, from.segment, WalkPercent(from, 0.5), WalkPercent(from, 1.0));
            s.finger.Follow(*m_geometry, next.segment, WalkPercent(next, 0.0), WalkPercent(next, nextEnd));
        } else {
            const auto [leave, join] = kCuts[strategy - 1];
            // Cut {1.0, 0.8} with segments of length 2 and 1.5: leaving is limited to 0.76 before
            // the node, a fraction of 0.62, and joining to 0.6 after it, a fraction of 0.4. Both
            // stay clear of the halfway points where the pieces meet.
            const double fl = 1.0 - std::min(leave, 0.38 * fromLength) / fromLength;
            const double fj = std::min(join, 0.4 * nextLength) / nextLength;
            s.finger.Follow(*m_geometry, from.segment, WalkPercent(from, 0.5), WalkPercent(from, fl));
            s.finger.LineTo(m_geometry->PointAt(next.segment, WalkPercent(next, fj)));
            s.finger.Follow(*m_geometry, next.segment, WalkPercent(next, fj), WalkPercent(next, nextEnd));
        }
        if (last) s.finger.Finish();
        Feed(s);
        std::string why = Check(s, next, last);
        if (!why.empty()) {
            NoteFailure(depth, "after " + std::to_string(depth) + " of " + std::to_string(m_geometry->segmentCount()) +
                                   " segments, going from segment " + std::to_string(from.segment) +
                                   " into segment " + std::to_string(next.segment) + " at node " +
                                   Quote(nodes[size_t(at)].id) + ": " + why);
            continue;
        }
        s.legs.push_back(next);
        s.used[size_t(next.segment)] = 1;
        if (last) {
            // A win that is not robust does not end the search here; another cut may give a
            // sturdier one.
            if (Accept(s)) return true;
            continue;
        }
        if (Descend(s, depth + 1)) return true;
        // Any way into this segment leaves the tracer in the same state, so none can succeed
        // (unless the search from it was cut short).
        if (!Exhausted()) m_deadStates.insert(key);
        return false;
    }
    return false;
}

// Tries the candidates in order. The budget is tested after each failure, so an attempt that has
// run out unwinds at once instead of trying the remaining branches.
bool StrokeSolver::Descend(Search& s, int depth) {
    for (const Leg& leg : Candidates(s)) {
        if (TryNext(s, leg)) return true;
        if (Exhausted()) return false;
    }
    return false;
}

// Rules out drawings that cannot be walked in one stroke before spending any pieces, then runs
// attempts until a stroke is found, the total budget is spent or the tree is exhausted.
SolveResult StrokeSolver::Solve() {
    SolveResult result;
    const LevelGeometry& g = *m_geometry;
    if (g.segmentCount() == 0) {
        result.failure = "the level has no segments";
        return result;
    }
    if (EulerTrail::Parts(g).size() != 1) {
        result.failure = "the drawing is not connected";
        return result;
    }
    const std::vector<int> odd = EulerTrail::OddNodes(g);
    if (odd.size() != 0 && odd.size() != 2) {
        result.failure = std::to_string(odd.size()) + " nodes have an odd number of segments";
        return result;
    }
    const int preferredStart = EulerTrail::PreferredStart(g);
    m_preferred = EulerTrail::Hierholzer(g, preferredStart);
    std::vector<int> starts{preferredStart};
    // With two odd nodes a trail must start at one and end at the other, so no further starts are
    // needed. With none the trail is closed and can start at any node that has a segment.
    if (odd.size() == 2)
        starts.push_back(odd[1]);
    else
        for (int n = 0; n < g.nodeCount(); ++n)
            if (n != preferredStart && !g.SegmentsAt(n).empty()) starts.push_back(n);

    Search base;
    base.tracer = m_rules.Fresh();
    base.finger = FingerPath(m_options.step);
    base.used.assign(size_t(g.segmentCount()), 0);
    // Attempts with a growing budget; the first follows Hierholzer's trail and the straightest
    // ways on, later ones vary the order of choices (deterministically, so a level always gets
    // the same stroke).
    int budget = kFirstAttemptPieces;
    for (m_attempt = 0; !m_found && m_pieces < m_options.maxPieces; ++m_attempt, budget *= 2) {
        m_random.seed(uint32_t(m_attempt));
        // The limit is cumulative: attempts may add 1500, 3000, 6000 and so on to the pieces
        // already counted, but never pass the overall maximum. Dead states carry over, so later
        // attempts skip what was fully searched.
        m_attemptLimit = std::min(m_options.maxPieces, m_pieces + budget);
        std::vector<int> order = starts;
        // With two odd nodes both starts are shuffled; otherwise the preferred start stays in
        // front.
        if (m_attempt > 0) std::shuffle(order.begin() + (odd.size() == 2 ? 0 : 1), order.end(), m_random);
        for (int start : order) {
            std::vector<Leg> firsts;
            for (int seg : g.SegmentsAt(start)) {
                std::vector<uint8_t> used = base.used;
                used[size_t(seg)] = 1;
                const bool loop = g.FromNode(seg) == g.ToNode(seg);
                for (bool forward : {true, false}) {
                    if (!loop && forward != (g.FromNode(seg) == start)) continue;
                    Leg leg{seg, forward};
                    if (EulerTrail::CanFinishFrom(g, used, EndNode(leg))) firsts.push_back(leg);
                }
            }
            if (m_attempt > 0) std::shuffle(firsts.begin(), firsts.end(), m_random);
            if (start == preferredStart && !m_preferred.empty() && m_attempt == 0)
                std::stable_partition(firsts.begin(), firsts.end(),
                                      [&](const Leg& l) { return l.segment == m_preferred[0]; });
            for (const Leg& first : firsts) {
                if (TryFirst(base, first) || Exhausted()) break;
            }
            if (m_found || Exhausted()) break;
        }
        // An attempt that ended within its budget has tried every order, so another shuffle could
        // find nothing new.
        if (!m_found && !Exhausted()) break;  // the whole tree was searched
    }
    result.piecesTried = m_pieces;
    if (m_found) {
        result.stroke = std::move(m_found);
        return result;
    }
    result.failure = m_pieces >= m_options.maxPieces
                         ? "no stroke found within " + std::to_string(m_options.maxPieces) + " tries"
                         : "no order of the segments can be traced";
    if (!m_bestFailure.empty()) result.failure += " (furthest attempt: " + m_bestFailure + ")";
    return result;
}

// Traces one given order of segments, using the same search with its choices narrowed to that
// order.
SolveResult StrokeSolver::SolveWalk(int startNode, const std::vector<int>& walk) {
    SolveResult result;
    const LevelGeometry& g = *m_geometry;
    // A repeated segment is not refused here, but Candidates finds it already used and offers
    // nothing, so the trace fails.
    if (walk.empty() || int(walk.size()) != g.segmentCount() || startNode < 0 || startNode >= g.nodeCount() ||
        !g.Touches(walk[0], startNode)) {
        result.failure = "the walk does not cover the segments";
        return result;
    }
    // Points at the caller's vector, so it is cleared before returning.
    m_fixedWalk = &walk;
    // There is only one attempt, so it gets the entire budget.
    m_attemptLimit = m_options.maxPieces;
    Search base;
    base.tracer = m_rules.Fresh();
    base.finger = FingerPath(m_options.step);
    base.used.assign(size_t(g.segmentCount()), 0);
    const int seg = walk[0];
    const bool loop = g.FromNode(seg) == g.ToNode(seg);
    // A first segment that is a loop can be walked either way, so the second direction is tried if
    // the first fails.
    for (bool forward : {true, false}) {
        if (!loop && forward != (g.FromNode(seg) == startNode)) continue;
        if (TryFirst(base, Leg{seg, forward})) break;
    }
    m_fixedWalk = nullptr;
    result.piecesTried = m_pieces;
    if (m_found) {
        result.stroke = std::move(m_found);
        return result;
    }
    result.failure = m_bestFailure.empty() ? "the walk cannot be traced" : m_bestFailure;
    return result;
}

}  // namespace LevelTool
