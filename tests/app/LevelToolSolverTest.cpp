// The solver's strokes: each must win under the rules model, walk every segment once, and come
// out as touch input the game can replay frame by frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/levels/EulerTrail.h"
#include "app/levels/LevelGeometry.h"
#include "app/levels/StrokeReplay.h"
#include "app/levels/StrokeSolver.h"
#include "app/levels/TracerRules.h"
#include "src/game/LevelFile.h"

namespace {

using namespace LevelTool;

LevelDefinition ParseLevel(const std::string& text) {
    std::string error;
    auto level = LevelFile::Parse(text, error);
    EXPECT_TRUE(level) << error;
    return level ? *level : LevelDefinition{};
}

struct Shape {
    const char* name;
    const char* json;
};

// Small shapes that each stress one rule: a plain trail with two odd nodes, segments between
// the same two nodes (the restart rule forbids walking straight back along the twin), lines
// crossing without a node (nearest-segment ties), a dead end that must come last, and curves.
const Shape kShapes[] = {
    {"house", R"({"nodes": [{"id": "a", "pos": [-2, -2]}, {"id": "b", "pos": [2, -2]}, {"id": "c", "pos": [2, 1.5]},
                            {"id": "d", "pos": [-2, 1.5]}, {"id": "e", "pos": [0, 3.5]}],
                  "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "d"},
                               {"from": "d", "to": "a"}, {"from": "d", "to": "e"}, {"from": "e", "to": "c"},
                               {"from": "a", "to": "c"}, {"from": "b", "to": "d"}]})"},
    {"lens and triangle",
     R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}, {"id": "c", "pos": [3.5, 2]}, {"id": "d", "pos": [3.5, -2]}],
         "segments": [{"from": "a", "to": "b", "via": [[0, 1.5]]}, {"from": "b", "to": "a", "via": [[0, -1.5]]},
                      {"from": "b", "to": "c"}, {"from": "c", "to": "d"}, {"from": "d", "to": "b"}]})"},
    {"pentagram",
     R"({"nodes": [{"id": "a", "pos": [0, 3]}, {"id": "b", "pos": [-2.85, 0.93]}, {"id": "c", "pos": [-1.76, -2.43]},
                   {"id": "d", "pos": [1.76, -2.43]}, {"id": "e", "pos": [2.85, 0.93]}],
         "segments": [{"from": "a", "to": "c"}, {"from": "c", "to": "e"}, {"from": "e", "to": "b"},
                      {"from": "b", "to": "d"}, {"from": "d", "to": "a"}]})"},
    {"arrow with a dead end",
     R"({"nodes": [{"id": "t", "pos": [3, 0]}, {"id": "h", "pos": [1, 2]}, {"id": "m", "pos": [1, 0]},
                   {"id": "l", "pos": [1, -2]}, {"id": "x", "pos": [-3, 0]}],
         "segments": [{"from": "t", "to": "h"}, {"from": "h", "to": "m"}, {"from": "m", "to": "l"},
                      {"from": "l", "to": "t"}, {"from": "m", "to": "x", "via": [[-1, 0.8]]}]})"},
};

TEST(LevelToolSolverTest, StrokesForFixtureShapesWinUnderTheRules) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        LevelDefinition level = ParseLevel(shape.json);
        LevelGeometry g(level);
        SolveResult r = StrokeSolver(g).Solve();
        ASSERT_TRUE(r.stroke) << r.failure;
        const SolvedStroke& stroke = *r.stroke;

        TracerState end = StrokeSolver::Replay(TracerRules(g), stroke.samples);
        EXPECT_TRUE(end.won);

        // The walk is a trail over every segment, from an odd node when there are two.
        std::vector<int> times(level.segments.size(), 0);
        for (int s : stroke.walk) ++times[size_t(s)];
        EXPECT_EQ(times, std::vector<int>(level.segments.size(), 1));
        std::string error;
        EXPECT_TRUE(LevelFile::HintNodeWalk(level, LevelHintDef{stroke.startNode, stroke.walk}, error)) << error;
        const std::vector<int> odd = EulerTrail::OddNodes(g);
        if (odd.size() == 2) {
            EXPECT_TRUE(stroke.startNode == odd[0] || stroke.startNode == odd[1]);
        }

        // A steady finger: no frame moves more than one step, and the last one ends the win.
        for (size_t i = 1; i < stroke.samples.size(); ++i)
            EXPECT_LE(Engine::Vector2::Distance(stroke.samples[i - 1], stroke.samples[i]), stroke.step + 1e-3);
        std::vector<Engine::Vector2> shorter(stroke.samples.begin(), stroke.samples.end() - 1);
        EXPECT_FALSE(StrokeSolver::Replay(TracerRules(g), shorter).won);

        // The same walk, asked for as a fixed path, is found again.
        SolveResult again = StrokeSolver(g).SolveWalk(stroke.startNode, stroke.walk);
        EXPECT_TRUE(again.stroke) << again.failure;
    }
}

TEST(LevelToolSolverTest, WalkingStraightBackAlongATwinIsRefused) {
    // Two segments between a and b and a triangle at b: a -> b -> a (twins in a row) cannot be
    // traced, the restart rule clears the first; the solver finds an order that interleaves.
    LevelDefinition level = ParseLevel(kShapes[1].json);
    LevelGeometry g(level);
    SolveResult back = StrokeSolver(g).SolveWalk(1, {0, 1, 2, 3, 4});
    EXPECT_FALSE(back.stroke);
    EXPECT_NE(back.failure.find("restart rule"), std::string::npos) << back.failure;
    SolveResult any = StrokeSolver(g).Solve();
    ASSERT_TRUE(any.stroke);
    for (size_t i = 1; i < any.stroke->walk.size(); ++i)
        EXPECT_FALSE((any.stroke->walk[i - 1] == 0 && any.stroke->walk[i] == 1) ||
                     (any.stroke->walk[i - 1] == 1 && any.stroke->walk[i] == 0));
}

TEST(LevelToolSolverTest, ReplayLinesLandOneInEachFrame) {
    LevelDefinition level = ParseLevel(kShapes[0].json);
    LevelGeometry g(level);
    SolveResult r = StrokeSolver(g).Solve();
    ASSERT_TRUE(r.stroke);
    std::vector<StrokeReplay::Event> events = StrokeReplay::Events(*r.stroke);
    ASSERT_EQ(events.size(), r.stroke->samples.size() + 1);
    EXPECT_STREQ(events.front().type, "down");
    EXPECT_STREQ(events.back().type, "up");
    long long lastFrame = -1;
    for (const auto& e : events) {
        nlohmann::json j = nlohmann::json::parse(StrokeReplay::JsonLine(e));
        EXPECT_EQ(j["type"], e.type);
        EXPECT_NEAR(j["x"].get<double>(), e.position.x, 1e-6);
        // The first frame whose time (a whole number of sixtieths) reaches t.
        const long long frame = (long long)std::ceil(j["t"].get<double>() * 60.0 - 1e-6);
        EXPECT_EQ(frame, lastFrame < 0 ? 30 : lastFrame + 1);
        lastFrame = frame;
    }
}

}  // namespace
