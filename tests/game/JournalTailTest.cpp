// Following a journal file as the overlay does: only complete lines, each once, from where the
// last read stopped, and from the start again when the file is replaced by a shorter one.
#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "src/ads/JournalTail.h"
#include "tests/support/EngineTest.h"

namespace {

class JournalTailTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = dataDir;  // the private data folder EngineTest made and set
    }
    void Append(const std::string& text, bool truncate = false) {
        std::ofstream out(dir / "j.jsonl", truncate ? std::ios::trunc : std::ios::app);
        out << text;
    }
    std::filesystem::path dir;
};

TEST_F(JournalTailTest, CompleteLinesOnceEachAndAReplacedFileFromItsStart) {
    JournalTail tail("j.jsonl");
    std::vector<std::string> lines;
    EXPECT_EQ(tail.Poll(lines), 0u) << "no file yet";
    Append("{\"a\":1}\n{\"b\":");
    EXPECT_EQ(tail.Poll(lines), 1u);
    Append("2}\n\n");
    EXPECT_EQ(tail.Poll(lines), 1u) << "the half line, completed; the empty line skipped";
    EXPECT_EQ(tail.Poll(lines), 0u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"a\":1}");
    EXPECT_EQ(lines[1], "{\"b\":2}");

    Append("{\"c\":3}\n", true);  // a new run's file
    lines.clear();
    EXPECT_EQ(tail.Poll(lines), 1u);
    EXPECT_EQ(lines[0], "{\"c\":3}");
}

}  // namespace
