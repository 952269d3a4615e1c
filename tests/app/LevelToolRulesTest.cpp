// The level tool's model of the tracer's rules, on the edge cases the tracer itself must meet:
// the validator's verdicts are only as good as this model.
#include <gtest/gtest.h>

#include "app/levels/LevelGeometry.h"
#include "app/levels/TracerRules.h"
#include "src/game/LevelFile.h"

namespace {

using LevelTool::LevelGeometry;
using LevelTool::TracerRules;
using LevelTool::TracerState;
using V = Engine::Vector2;

LevelDefinition Parse(const std::string& text) {
    std::string error;
    auto level = LevelFile::Parse(text, error);
    EXPECT_TRUE(level) << error;
    return level ? *level : LevelDefinition{};
}

// Press at the first point, one trace step per point (the press's own frame included).
TracerState Stroke(const TracerRules& rules, const std::vector<V>& path, bool lift = true) {
    TracerState s = rules.Fresh();
    rules.PointerDown(s, path.front());
    for (V p : path) rules.Step(s, p);
    if (lift) rules.PointerUp(s);
    return s;
}

// Points every 0.1 units from a to b, b included.
std::vector<V> Line(V a, V b, std::vector<V> into = {}) {
    const int n = std::max(1, int(V::Distance(a, b) / 0.1f));
    for (int k = into.empty() ? 0 : 1; k <= n; ++k) into.push_back(V::Lerp(a, b, float(k) / float(n)));
    return into;
}

// a(0,0) -> b(4,0) -> c(4,4), and a spur b -> d(6,-2).
const char* kCorner = R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [4, 0]},
                                      {"id": "c", "pos": [4, 4]}, {"id": "d", "pos": [6, -2]}],
                           "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "b", "to": "d"}]})";

TEST(LevelToolRulesTest, PressLiftAndDirection) {
    LevelDefinition level = Parse(kCorner);
    LevelGeometry g(level);
    TracerRules rules(g);

    TracerState tap = Stroke(rules, {{1, 0}});
    EXPECT_TRUE(tap.failed);
    EXPECT_TRUE(tap.liftedEarly);

    // The side of the middle picks the start node; exactly the middle starts from the start.
    struct Case {
        V press;
        bool fromEnd;
    };
    for (Case c : {Case{{1.0f, 0}, false}, Case{{3.0f, 0}, true}, Case{{2.0f, 0}, false}}) {
        TracerState s = Stroke(rules, {c.press}, false);
        EXPECT_EQ(s.current, 0);
        EXPECT_EQ(s.traceFromEnd, c.fromEnd) << c.press.x;
        EXPECT_EQ(s.startingNode, c.fromEnd ? 1 : 0);
    }

    // Two segments at exactly the same distance: the earlier one.
    LevelDefinition twins = Parse(R"({"nodes": [{"id": "a", "pos": [0, 1]}, {"id": "b", "pos": [4, 1]},
                                               {"id": "c", "pos": [0, -1]}, {"id": "d", "pos": [4, -1]}],
                                     "segments": [{"from": "c", "to": "d"}, {"from": "a", "to": "b"}]})");
    LevelGeometry tg(twins);
    TracerRules trules(tg);
    EXPECT_EQ(trules.NearestUntraced(trules.Fresh(), {2, 0}), 0);
}

TEST(LevelToolRulesTest, AdvancePastSixtyPercentOnly) {
    LevelDefinition level = Parse(kCorner);
    LevelGeometry g(level);
    TracerRules rules(g);
    // Along a -> b, then off to the side where b -> c is nearer than a -> b.
    struct Case {
        float x;  // where the finger leaves a -> b
        bool switches;
    };
    for (Case c : {Case{2.6f, true}, Case{2.2f, false}}) {
        const V aside{c.x, 4.0f - c.x + 0.1f};  // a little farther from a -> b than from b -> c
        TracerState s = Stroke(rules, Line({0.3f, 0}, {c.x, 0}), false);
        ASSERT_EQ(rules.NearestUntraced(s, aside), 1);
        rules.Step(s, aside);
        EXPECT_EQ(bool(s.permanent[0]), c.switches) << c.x;
        EXPECT_EQ(s.current, c.switches ? 1 : 0) << c.x;
        if (c.switches) {
            EXPECT_FALSE(s.traceFromEnd);  // b -> c is entered from b
            EXPECT_EQ(s.startingNode, 1);
        }
    }
}

TEST(LevelToolRulesTest, RestartClearsEvenACompletedSegment) {
    // a -> b and a -> c from a; b leads on to d, away from where the finger goes.
    LevelDefinition level = Parse(R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [4, 0]},
                                                {"id": "c", "pos": [0, 4]}, {"id": "d", "pos": [4, -4]}],
                                      "segments": [{"from": "a", "to": "b"}, {"from": "a", "to": "c"},
                                                   {"from": "b", "to": "d"}]})");
    LevelGeometry g(level);
    TracerRules rules(g);
    // Just past 80 % of a -> b: complete.
    TracerState s = Stroke(rules, Line({0.3f, 0}, {3.25f, 0}), false);
    ASSERT_TRUE(s.permanent[0]);
    ASSERT_EQ(s.current, 0);
    // Next frame the finger is beside a -> c, which leaves from where a -> b began.
    rules.Step(s, {0.1f, 0.5f});
    EXPECT_FALSE(s.permanent[0]);
    EXPECT_EQ(s.clearedSegment, 0);
    EXPECT_EQ(s.current, 1);
    EXPECT_FALSE(s.traceFromEnd);
    EXPECT_EQ(s.startingNode, 0);
    EXPECT_FALSE(s.failed);
}

TEST(LevelToolRulesTest, DeadEndFailsOnceAndTheLastSegmentWinsAnyway) {
    LevelDefinition level = Parse(kCorner);
    LevelGeometry g(level);
    TracerRules rules(g);

    // a -> b, then into the spur b -> d while b -> c is still untraced.
    std::vector<V> path = Line({0.3f, 0}, {4, 0});
    path = Line({4, 0}, {6, -2}, path);
    TracerState s = Stroke(rules, path, false);
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.blockedNode, 3);
    rules.PointerUp(s);
    EXPECT_FALSE(s.liftedEarly) << "the lift must not fail the attempt a second time";

    // Completing the last segment wins even though its far node is a dead end.
    LevelDefinition line = Parse(R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [4, 0]},
                                              {"id": "d", "pos": [6, -2]}],
                                    "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "d"}]})");
    LevelGeometry lg(line);
    TracerRules lrules(lg);
    std::vector<V> all = Line({0.3f, 0}, {4, 0});
    all = Line({4, 0}, {6, -2}, all);
    TracerState w = Stroke(lrules, all);
    EXPECT_TRUE(w.won);
    EXPECT_FALSE(w.failed);
}

}  // namespace
