/*
 * Collects fault sentences for a level and keeps the solver's stroke when the judge agrees that it
 * wins. A folder check reads each file and passes its text to the parser; the parsed level then
 * goes through tests of nodes, connection, odd nodes, safe area, solver and hint. All of them
 * append to one list, so a level can report several faults at once. The solver and the hint test
 * run only when the drawing is connected and has at most two odd nodes, because otherwise no
 * single stroke can exist.
 */
#include "app/levels/LevelValidator.h"

#include <algorithm>
#include <cstdio>

#include "app/levels/EulerTrail.h"
#include "app/levels/LevelDirectory.h"
#include "app/levels/LevelGeometry.h"
#include "app/levels/RulesModelJudge.h"
#include "app/levels/StrokeSolver.h"

namespace LevelTool {

namespace {

std::string Quote(const std::string& id) { return "\"" + id + "\""; }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Nine indices with the default limit print as the first eight followed by ", ...", so a badly
// broken level still gives a readable line.
std::string List(const std::vector<int>& items, size_t max = 8) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < max; ++i) out += (i ? ", " : "") + std::to_string(items[i]);
    if (items.size() > max) out += ", ...";
    return out;
}

}  // namespace

LevelValidator::LevelValidator(StrokeJudge* judge, SafeArea area) : m_judge(judge), m_area(area) {}

// A parse error ends the check with that single fault and no stroke, since every later test needs
// a LevelDefinition.
LevelCheck LevelValidator::CheckText(const std::string& text) const {
    std::string error;
    std::optional<LevelDefinition> level = LevelFile::Parse(text, error);
    if (!level) {
        LevelCheck check;
        check.faults.push_back("the file does not read: " + error);
        return check;
    }
    return Check(*level);
}

void LevelValidator::CheckView(const LevelDefinition& level, std::vector<std::string>& faults) const {
    // Which edge of the safe area a point is past, as a sentence ending, or empty.
    auto outside = [&](Engine::Vector2 p) -> std::string {
        // The sides are tested first, so a point past both a side and the top is reported only for
        // the side. A point exactly on an edge counts as inside.
        if (p.x < m_area.left || p.x > m_area.right) return "the view at x=" + Num(p.x);
        if (p.y > m_area.top) return "the level label at y=" + Num(p.y);
        if (p.y < m_area.bottom) return "the bottom bar at y=" + Num(p.y);
        return {};
    };
    // Remembers which nodes were reported, so that the segments ending at them are not reported as
    // well.
    std::vector<uint8_t> nodeOut(level.nodes.size(), 0);
    for (size_t i = 0; i < level.nodes.size(); ++i) {
        std::string where = outside(level.nodes[i].pos);
        if (where.empty()) continue;
        nodeOut[i] = 1;
        faults.push_back("node " + Quote(level.nodes[i].id) +
                         (where.rfind("the view", 0) == 0 ? " lies outside " : " lies under ") + where);
    }
    LevelGeometry geometry(level);
    for (int s = 0; s < geometry.segmentCount(); ++s) {
        // A segment with an end outside necessarily leaves the area there, and the node's own
        // fault already says so.
        if (nodeOut[size_t(geometry.FromNode(s))] || nodeOut[size_t(geometry.ToNode(s))]) continue;
        // Both ends can lie inside while the curve between them bulges out, so points along it are
        // tested too. The first one outside is enough for a fault.
        for (Engine::Vector2 p : geometry.Sample(s, 0.05)) {
            std::string where = outside(p);
            if (where.empty()) continue;
            faults.push_back("segment " + std::to_string(s) +
                             (where.rfind("the view", 0) == 0 ? " leaves " : " runs under ") + where);
            break;
        }
    }
}

// Works in stages that rely on each other: every segment is counted, then the walk is followed
// from node to node, then traced, then judged. A failed stage ends the check.
void LevelValidator::CheckHint(const LevelDefinition& level, std::vector<std::string>& faults) const {
    if (!level.hint) {
        faults.push_back("there is no hint path");
        return;
    }
    const LevelHintDef& hint = *level.hint;
    std::vector<int> times(level.segments.size(), 0);
    // Relies on each hint index being a valid segment index. With three segments and the hint 0,
    // 2, 2 the counts become 1, 0, 2, so segment 2 is reported as repeated and segment 1 as
    // missed.
    for (int k : hint.segments) ++times[size_t(k)];
    std::vector<int> missing, twice;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] == 0) missing.push_back(int(i));
        if (times[i] > 1) twice.push_back(int(i));
    }
    if (!twice.empty()) faults.push_back("the hint path walks segment" + std::string(twice.size() > 1 ? "s " : " ") +
                                         List(twice) + " more than once");
    if (!missing.empty()) faults.push_back("the hint path misses segment" + std::string(missing.size() > 1 ? "s " : " ") +
                                           List(missing));
    // From here on the hint holds each segment exactly once, which also gives SolveWalk the length
    // it demands.
    if (!twice.empty() || !missing.empty()) return;
    std::string error;
    if (!LevelFile::HintNodeWalk(level, hint, error)) {
        faults.push_back("the hint path is broken: " + error);
        return;
    }
    LevelGeometry geometry(level);
    StrokeSolver solver(geometry);
    SolveResult r = solver.SolveWalk(hint.startNode, hint.segments);
    if (!r.stroke) {
        faults.push_back("the hint path cannot be traced: " + r.failure);
        return;
    }
    std::string why;
    // Without a judge the stroke is accepted as it is, because the solver has already seen it win
    // under the rules model.
    if (m_judge && !m_judge->Wins(level, r.stroke->samples, why))
        faults.push_back("the hint path's stroke does not win in " + m_judge->Name() + ": " + why);
}

LevelCheck LevelValidator::Check(const LevelDefinition& level) const {
    LevelCheck check;
    std::vector<std::string>& faults = check.faults;
    LevelGeometry geometry(level);

    for (int n = 0; n < geometry.nodeCount(); ++n)
        if (geometry.SegmentsAt(n).empty()) faults.push_back("node " + Quote(level.nodes[size_t(n)].id) + " is on no segment");
    // The second index starts after the first, so each pair is reported once and no node is
    // compared with itself.
    for (size_t a = 0; a < level.nodes.size(); ++a)
        for (size_t b = a + 1; b < level.nodes.size(); ++b)
            if (Engine::Vector2::Distance(level.nodes[a].pos, level.nodes[b].pos) < kMinNodeDistance)
                faults.push_back("nodes " + Quote(level.nodes[a].id) + " and " + Quote(level.nodes[b].id) +
                                 " lie on top of each other");

    bool drawable = true;
    auto parts = EulerTrail::Parts(geometry);
    if (parts.size() > 1) {
        drawable = false;
        std::vector<int> apart;
        // The first part serves as the reference; the segments of all the other parts are merged
        // and sorted into one list.
        for (size_t p = 1; p < parts.size(); ++p) apart.insert(apart.end(), parts[p].begin(), parts[p].end());
        std::sort(apart.begin(), apart.end());
        faults.push_back("the drawing is not connected: segment" + std::string(apart.size() > 1 ? "s " : " ") + List(apart) +
                         (apart.size() > 1 ? " are" : " is") + " apart from segment " + std::to_string(parts[0][0]));
    }
    // A single stroke can leave at most two nodes odd, its start and its end. This test runs on
    // unconnected drawings too, so both faults can appear together.
    std::vector<int> odd = EulerTrail::OddNodes(geometry);
    if (odd.size() > 2) {
        drawable = false;
        std::string ids;
        for (size_t i = 0; i < odd.size() && i < 8; ++i) ids += (i ? ", " : "") + Quote(level.nodes[size_t(odd[i])].id);
        if (odd.size() > 8) ids += ", ...";
        faults.push_back("not one stroke: " + std::to_string(odd.size()) + " nodes have an odd number of segments (" +
                         ids + ")");
    }

    CheckView(level, faults);

    if (drawable) {
        StrokeSolver solver(geometry);
        SolveResult r = solver.Solve();
        if (!r.stroke) {
            faults.push_back("cannot be traced in one stroke under the tracer's rules: " + r.failure);
        } else {
            RulesModelJudge model;
            // A reference can bind to either judge; the local model lives as long as it is needed.
            StrokeJudge& judge = m_judge ? *m_judge : model;
            std::string why;
            if (!judge.Wins(level, r.stroke->samples, why))
                faults.push_back("the solver's stroke does not win in " + judge.Name() + ": " + why);
            else
                check.stroke = std::move(r.stroke);
        }
        // Runs even when the solver found no stroke, as the hint is traced on its own.
        CheckHint(level, faults);
    }
    return check;
}

std::vector<std::string> LevelValidator::CheckDirectory(const std::string& dir, int* levelsChecked) const {
    LevelDirectory d = LevelDirectory::Scan(dir);
    // Faults of the folder itself come first, without the "Level N: " prefix that is added below.
    std::vector<std::string> lines = d.faults();
    int checked = 0;
    for (const auto& [number, path] : d.files()) {
        // Counted before reading, so an unreadable file is included in the total.
        ++checked;
        const std::string prefix = "Level " + std::to_string(number) + ": ";
        std::string text;
        if (!LevelDirectory::ReadFile(path, text)) {
            lines.push_back(prefix + "the file cannot be read");
            continue;
        }
        // The temporary LevelCheck lives through the loop, because the range reference binds to
        // its member.
        for (const std::string& fault : CheckText(text).faults) lines.push_back(prefix + fault);
    }
    if (levelsChecked) *levelsChecked = checked;
    return lines;
}

}  // namespace LevelTool
