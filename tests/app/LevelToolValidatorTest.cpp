// The validator: each kind of fault found on a small level, the folder's numbering, the safe
// area the levels must keep to, and the shipped level set passing as a whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/levels/LevelDirectory.h"
#include "app/levels/LevelGeometry.h"
#include "app/levels/LevelStats.h"
#include "app/levels/LevelValidator.h"
#include "app/levels/SafeArea.h"
#include "app/levels/StrokeJudge.h"

namespace {

using namespace LevelTool;

// Puts a level document together from raw JSON pieces. `nodes` and `segments` are the bare
// contents of their lists, without brackets, while `hint` is a whole object. An empty `hint`
// leaves the key out altogether, which is how the "no hint" case gets a level without one.
std::string Level(const std::string& nodes, const std::string& segments, const std::string& hint = "") {
    return R"({"nodes": [)" + nodes + R"(], "segments": [)" + segments + "]" +
           (hint.empty() ? "" : R"(, "hint": )" + hint) + "}";
}

// A triangle with its hint, and the same triangle elsewhere.
const std::string kTriangleNodes = R"({"id": "a", "pos": [0, 3]}, {"id": "b", "pos": [-2, 0]}, {"id": "c", "pos": [2, 0]})";
// The order matters: segment 0 is a-b, 1 is b-c and 2 is c-a. The hints below and the segment
// numbers in the expected faults count by these positions.
const std::string kTriangle = R"({"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "a"})";
// Starting at a, segments 0, 1 and 2 lead a-b-c-a, so the walk is unbroken and covers each segment
// once. A level that moves the nodes but keeps the three segments can use it as it stands.
const std::string kTriangleHint = R"({"from": "a", "segments": [0, 1, 2]})";

// Each case changes one thing in a level and looks for the fault that the change should bring.
TEST(LevelToolValidatorTest, FindsEachKindOfFault) {
    LevelValidator validator;
    // The plain triangle must pass first. Otherwise a fault in one of its variants below could
    // come from the triangle itself and not from the change.
    ASSERT_TRUE(validator.CheckText(Level(kTriangleNodes, kTriangle, kTriangleHint)).ok());

    // `what` only labels a failure. `fault` is a piece of the expected message and not the whole
    // of it, so a curve's position can be given to fewer digits than the validator prints.
    struct Case {
        const char* what;
        std::string text;
        std::string fault;
    };
    // Some cases by number: in the square with both diagonals three segments meet at each corner,
    // so all 4 nodes are odd. The hint [0, 0, 1] goes a-b, back to a, and then asks for b-c, which
    // does not touch a, so the reader already refuses it. The hint from b in the five-segment
    // level goes b-a-b-c-d-b and uses each segment once, so only the tracer's rules can reject it.
    const std::vector<Case> cases = {
        {"unreadable", "{\"nodes\": [", "the file does not read"},
        {"disconnected",
         Level(kTriangleNodes + R"(, {"id": "d", "pos": [-2, -3]}, {"id": "e", "pos": [2, -3]})",
               kTriangle + R"(, {"from": "d", "to": "e"})", R"({"from": "a", "segments": [0, 1, 2]})"),
         "the drawing is not connected: segment 3 is apart from segment 0"},
        {"four odd nodes",
         Level(R"({"id": "a", "pos": [-2, -2]}, {"id": "b", "pos": [2, -2]}, {"id": "c", "pos": [2, 2]}, {"id": "d", "pos": [-2, 2]})",
               R"({"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "d"}, {"from": "d", "to": "a"},
                  {"from": "a", "to": "c"}, {"from": "b", "to": "d"})"),
         "not one stroke: 4 nodes have an odd number of segments"},
        // Two curves between the same two nodes and nothing else: an Euler circuit exists, but
        // the second curve touches the node where the first began, so the tracer restarts.
        {"not one stroke under the rules",
         Level(R"({"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]})",
               R"({"from": "a", "to": "b", "via": [[0, 1.5]]}, {"from": "b", "to": "a", "via": [[0, -1.5]]})",
               R"({"from": "a", "segments": [0, 1]})"),
         "cannot be traced in one stroke under the tracer's rules"},
        {"outside the view",
         Level(R"({"id": "a", "pos": [0, 3]}, {"id": "b", "pos": [-5, 0]}, {"id": "c", "pos": [2, 0]})", kTriangle, kTriangleHint),
         "node \"b\" lies outside the view at x=-5.00"},
        {"a curve leaves the view",
         Level(kTriangleNodes, R"({"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "a", "via": [[4.9, 1.5]]})",
               kTriangleHint),
         "segment 2 leaves the view at x=4.7"},
        {"under the level label",
         Level(R"({"id": "a", "pos": [0, 7.5]}, {"id": "b", "pos": [-2, 0]}, {"id": "c", "pos": [2, 0]})", kTriangle, kTriangleHint),
         "node \"a\" lies under the level label at y=7.50"},
        {"under the bottom bar",
         Level(kTriangleNodes, R"({"from": "a", "to": "b"}, {"from": "b", "to": "c", "via": [[0, -6.5]]}, {"from": "c", "to": "a"})",
               kTriangleHint),
         "segment 1 runs under the bottom bar at y=-6.0"},
        {"no hint", Level(kTriangleNodes, kTriangle), "there is no hint path"},
        {"hint misses a segment", Level(kTriangleNodes, kTriangle, R"({"from": "a", "segments": [0, 1]})"),
         "the hint path misses segment 2"},
        {"hint walks one twice",
         Level(kTriangleNodes, kTriangle, R"({"from": "a", "segments": [0, 0, 1]})"), "does not read"},
        {"hint that the rules reject",
         Level(R"({"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}, {"id": "c", "pos": [3.5, 2]}, {"id": "d", "pos": [3.5, -2]})",
               R"({"from": "a", "to": "b", "via": [[0, 1.5]]}, {"from": "b", "to": "a", "via": [[0, -1.5]]},
                  {"from": "b", "to": "c"}, {"from": "c", "to": "d"}, {"from": "d", "to": "b"})",
               R"({"from": "b", "segments": [0, 1, 2, 3, 4]})"),
         "the hint path cannot be traced"},
        {"a node on no segment", Level(kTriangleNodes + R"(, {"id": "z", "pos": [0, -3]})", kTriangle, kTriangleHint),
         "node \"z\" is on no segment"},
        {"nodes on top of each other",
         Level(kTriangleNodes + R"(, {"id": "d", "pos": [0.1, 3]})",
               R"({"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "d"})",
               R"({"from": "a", "segments": [0, 1, 2]})"),
         "nodes \"a\" and \"d\" lie on top of each other"},
    };
    // The faults are joined before the search, so a case passes wherever its fault stands in the
    // list and whatever other faults the same change causes. EXPECT lets the remaining cases run
    // after one has failed.
    for (const Case& c : cases) {
        LevelCheck check = validator.CheckText(c.text);
        std::string all;
        for (auto& f : check.faults) all += f + "\n";
        EXPECT_NE(all.find(c.fault), std::string::npos) << c.what << " gave:\n" << all;
    }
}

// A hint that walks a segment twice never reaches the validator (the reader refuses a walk that
// jumps); one that walks a segment twice and misses none cannot exist. Both coverage faults are
// still checked on definitions built in code.
TEST(LevelToolValidatorTest, HintCoverageOnDefinitions) {
    // The level is read without a hint and gets one afterwards, which goes round the reader's own
    // check of the walk. Node 0 is a, and {0, 1, 2, 0} leads a-b-c-a-b: unbroken and missing no
    // segment, so the repeated segment 0 is its only coverage fault.
    std::string error;
    auto level = LevelFile::Parse(Level(kTriangleNodes, kTriangle), error);
    ASSERT_TRUE(level) << error;
    level->hint = LevelHintDef{0, {0, 1, 2, 0}};
    LevelCheck check = LevelValidator().Check(*level);
    ASSERT_FALSE(check.ok());
    EXPECT_NE(check.faults[0].find("walks segment 0 more than once"), std::string::npos) << check.faults[0];
}

// A judge that never agrees: the validator must report what it says.
class RefusingJudge final : public StrokeJudge {
public:
    // The number of samples goes into `why`, which shows that the reason comes from this judge and
    // that it was handed a stroke. The test matches only up to "refused after", so the length of
    // the stroke may change freely.
    bool Wins(const LevelDefinition&, const std::vector<Engine::Vector2>& samples, std::string& why) override {
        why = "refused after " + std::to_string(samples.size()) + " frames";
        return false;
    }
    // The validator puts this name into its fault, and the expected texts below contain it word
    // for word.
    std::string Name() const override { return "the refusing judge"; }
};

// The triangle passes without a judge, so both faults here come from the refusal. The validator
// gets a pointer to `judge`, which must therefore outlive it.
TEST(LevelToolValidatorTest, TheJudgeHasTheLastWord) {
    RefusingJudge judge;
    LevelCheck check = LevelValidator(&judge).CheckText(Level(kTriangleNodes, kTriangle, kTriangleHint));
    // One fault for the solver's stroke and one for the hint's, in that order. This has to be an
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(check.faults.size(), 2u);
    EXPECT_NE(check.faults[0].find("the solver's stroke does not win in the refusing judge: refused after"),
              std::string::npos)
        << check.faults[0];
    EXPECT_NE(check.faults[1].find("the hint path's stroke does not win in the refusing judge"), std::string::npos)
        << check.faults[1];
}

// All the levels written here have the same valid text, so the faults can come only from the file
// names.
TEST(LevelToolValidatorTest, FolderNumbering) {
    const auto dir = std::filesystem::temp_directory_path() / "strokewise-levels-numbering";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // "Level 04.json" is refused for its leading zero and does not count as level 4. The accepted
    // numbers are then 1 and 3, which leaves 2 as the gap. "notes.txt" is no level and is passed
    // over in silence.
    for (const char* name : {"Level 1.json", "Level 3.json", "Level 04.json", "notes.txt"})
        std::ofstream(dir / name) << Level(kTriangleNodes, kTriangle, kTriangleHint);
    std::vector<std::string> faults = LevelValidator().CheckDirectory(dir.string());
    std::filesystem::remove_all(dir);
    std::string all;
    for (auto& f : faults) all += f + "\n";
    EXPECT_NE(all.find("Level 2: the file is missing"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Level 04.json\" is not named \"Level N.json\""), std::string::npos) << all;
    EXPECT_EQ(all.find("notes.txt"), std::string::npos) << all;
    // The exact count catches what the searches above would miss, such as a second complaint about
    // the misnamed file.
    EXPECT_EQ(faults.size(), 2u) << all;
}

// The camera's size goes in steps over the aspect ratio, so the values next to a step show which
// side of it an aspect falls on.
TEST(LevelToolValidatorTest, SafeAreaFollowsTheCameraLadder) {
    EXPECT_FLOAT_EQ(SafeArea::OrthographicSize(0.45), 11.9);
    EXPECT_FLOAT_EQ(SafeArea::OrthographicSize(540.0 / 960.0), 9.66);
    EXPECT_FLOAT_EQ(SafeArea::OrthographicSize(0.46), 11.2);   // single precision: just above 0.46
    EXPECT_FLOAT_EQ(SafeArea::OrthographicSize(0.51), 10.8);   // just below 0.51
    EXPECT_FLOAT_EQ(SafeArea::OrthographicSize(0.48), 11.0);   // just below 0.48
    // The narrowest view is just above aspect 0.46, not at 0.45; the lowest at 0.55.
    EXPECT_NEAR(SafeArea::MinHalfWidth(), 0.46 * 11.2, 1e-5);
    // Half the width is the aspect times the size: 0.46 * 11.2 = 5.152 against 0.45 * 11.9 =
    // 5.355. The narrower screen shows more to the sides because its camera size is larger.
    EXPECT_LT(SafeArea::MinHalfWidth(), 0.45 * 11.9);
    EXPECT_FLOAT_EQ(SafeArea::MinHalfHeight(), 9.6);
    SafeArea a = SafeArea::ForLevels();
    // The area is smaller than the smallest view: 4.70 against a half width of 5.152, and 7.0
    // above and 6.0 below against a half height of 9.6. Top and bottom differ, so neither can be
    // had by negating the other. The fault cases above rest on these edges: a node at x=-5 is
    // still inside 5.152 but past 4.70.
    EXPECT_NEAR(a.right, 4.70, 0.005);
    EXPECT_NEAR(a.left, -4.70, 0.005);
    EXPECT_NEAR(a.top, 7.0, 1e-5);
    EXPECT_NEAR(a.bottom, -6.0, 1e-5);
}

// The environment variable wins over the folder built in at compile time. An empty value counts as
// unset, and the null test has to come first because getenv returns null for a missing variable.
std::string ShippedLevels() {
    if (const char* env = std::getenv("SW_ASSETS_DIR"); env && *env) return std::string(env) + "/Levels";
    return std::string(SW_DEFAULT_ASSETS_DIR) + "/Levels";
}

TEST(LevelToolValidatorTest, TheShippedLevelSetPasses) {
    const std::string dir = ShippedLevels();
    int checked = 0;
    // Each fault becomes a failure of its own, so one run lists them all. The count of checked
    // levels guards against a wrong or empty folder that would have nothing to complain about.
    std::vector<std::string> faults = LevelValidator().CheckDirectory(dir, &checked);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_GE(checked, 60);

    // The ramp and the kinds of puzzle the set promises.
    LevelDirectory d = LevelDirectory::Scan(dir);
    // `first` starts at -1, so a set without a level 1 fails the check for 3 segments below.
    int first = -1, most = 0, crossing = 0, twins = 0, curved = 0, trapped = 0;
    for (const auto& [number, path] : d.files()) {
        std::string text, error;
        ASSERT_TRUE(LevelDirectory::ReadFile(path, text));
        auto level = LevelFile::Parse(text, error);
        ASSERT_TRUE(level) << path << ": " << error;
        EXPECT_FALSE(level->name.empty()) << path;
        // The hint is optional and is read through the pointer just below, so the test must stop
        // here when there is none.
        ASSERT_TRUE(level->hint) << path;
        LevelGeometry g(*level);
        LevelStats st = LevelStats::Compute(g, level->hint->startNode, level->hint->segments);
        if (number == 1) first = st.segments;
        most = std::max(most, st.segments);
        // The comparison adds 0 or 1, so these are numbers of levels and not of crossings: a level
        // with seven crossings counts once. One level may count under several kinds.
        crossing += st.crossings > 0;
        twins += st.parallels > 0;
        curved += st.curved > 0;
        trapped += st.traps > 0;
    }
    // The set has to open with a level of three segments and hold at least one of more than 30.
    // The other limits are minimums, so adding levels cannot break them.
    EXPECT_EQ(first, 3);
    EXPECT_GT(most, 30);
    EXPECT_GE(crossing, 5);
    EXPECT_GE(twins, 5);
    EXPECT_GE(curved, 10);
    EXPECT_GE(trapped, 5);
}

}  // namespace
