// Level files: what is read, and every kind of fault refused with a sentence naming it.
#include <gtest/gtest.h>

#include "src/game/LevelFile.h"

namespace {

// One segment sets everything and the other leaves out its optional fields, so a single file shows
// both the values read and the defaults filled in.
TEST(LevelFileTest, ReadsTheCoreFormatWithDefaults) {
    std::string error;
    auto level = LevelFile::Parse(R"({
      "nodes": [{"id": "a", "pos": [-2.0, 1.5]}, {"id": "b", "pos": [2.0, 1.5]}, {"id": "c", "pos": [0, -1]}],
      "segments": [{"from": "a", "to": "b", "via": [[0.0, 2.5]], "completionPercentage": 70},
                   {"from": "b", "to": "c"}],
      "hint": {"from": "a", "segments": [0, 1]}
    })", error);
    ASSERT_TRUE(level) << error;
    ASSERT_EQ(level->segments.size(), 2u);
    EXPECT_EQ(level->segments[0].via.size(), 1u);
    EXPECT_FLOAT_EQ(level->segments[0].completionPercentage, 70.0f);
    // The second segment names no percentage and therefore gets 80.
    EXPECT_FLOAT_EQ(level->segments[1].completionPercentage, 80.0f);
    // Node ids are turned into positions in the "nodes" list: "b" is the second entry, so index 1.
    EXPECT_EQ(level->segments[1].from, 1);
    ASSERT_TRUE(level->hint);
    std::string e;
    // The walk starts at "a" (0), crosses segment 0 to "b" (1), then segment 1 to "c" (2). A hint
    // of n segments thus gives n + 1 nodes.
    EXPECT_EQ(*LevelFile::HintNodeWalk(*level, *level->hint, e), (std::vector<int>{0, 1, 2}));

    // What the tool writes reads back the same.
    auto again = LevelFile::Parse(LevelFile::Write(*level), error);
    ASSERT_TRUE(again) << error;
    // Two written texts are compared, not the input with the output, because the writer need not
    // keep the input's spacing or its left-out defaults.
    EXPECT_EQ(LevelFile::Write(*again), LevelFile::Write(*level));
}

TEST(LevelFileTest, RefusesMalformedFiles) {
    // Two valid nodes one unit apart, reused by the cases whose fault lies in the segments or the
    // hint, so that nothing else in the text is wrong.
    const std::string nodes = R"("nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [1, 0]}])";
    struct Case {
        std::string text;
        std::string fault;  // part of the error sentence
    };
    // Some cases also fix which fault is named. The file with two nodes "a" has a segment from "a"
    // to itself too, but must be refused for the id used twice. A segment back to its own node is
    // refused with a via point as well as without. In the "jumps" case the hint starts at "a"
    // while segment 1 joins only "b" and "c".
    const std::vector<Case> cases = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {R"({"segments": []})", "\"nodes\""},
        {"{" + nodes + "}", "\"segments\""},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "z"}]})", "unknown node \"z\""},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "a"}]})", "to itself without a curve"},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "a", "via": [[0, 1]]}]})", "to itself"},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "b", "completionPercentage": 120}]})", "outside 0..100"},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "b", "completionPercentage": -1}]})", "outside 0..100"},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "b", "via": [[1e999, 0]]}]})", "not valid JSON"},  // overflow
        {R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "a", "pos": [1, 0]}], "segments": [{"from": "a", "to": "a"}]})", "used twice"},
        {R"({"nodes": [{"id": "a", "pos": [0]}], "segments": []})", "two numbers"},
        {R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [0, 0]}], "segments": [{"from": "a", "to": "b"}]})", "no length"},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "b"}], "hint": {"from": "a", "segments": [3]}})", "does not exist"},
        {R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [1, 0]}, {"id": "c", "pos": [2, 0]}],
             "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}], "hint": {"from": "a", "segments": [1]}})",
         "jumps"},
        {"{" + nodes + R"(, "segments": [{"from": "a", "to": "b"}], "hint": {"from": "q", "segments": [0]}})", "unknown node \"q\""},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each case starts with an empty sentence and cannot
        // match one left by the case before.
        std::string error;
        EXPECT_FALSE(LevelFile::Parse(c.text, error)) << c.text;
        // Only a part of the sentence is matched, so its wording may change around the named fault
        // without breaking the test.
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace
