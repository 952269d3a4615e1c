// The engine log's file: every line, whatever the console shows, and bounded in size by
// moving a full file aside.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/EngineTest.h"

namespace {

// Logs through the engine into a file in the test's data folder and reads it back at once, so each
// line must reach the disk without the file being closed. The log file and console level are
// global, so teardown resets both.
class DebugLogFileTest : public Testing::EngineTest {
protected:
    void TearDown() override {
        Engine::Debug::SetLogFile("");
        Engine::Debug::SetConsoleLevel(Engine::LogType::Info);
        EngineTest::TearDown();
    }
    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(DebugLogFileTest, KeepsEveryLineAndTheLatestWithinTwiceItsBound) {
    const auto path = dataDir / "engine.log";
    ASSERT_TRUE(Engine::Debug::SetLogFile(path.string(), 1000));
    Engine::Debug::SetConsoleLevel(Engine::LogType::Error);  // the file does not depend on it
    Engine::Debug::Log("an info line");
    Engine::Debug::LogWarning("a warning line");
    const std::string first = Slurp(path);
    EXPECT_NE(first.find("an info line"), std::string::npos);
    EXPECT_NE(first.find("[warning] a warning line"), std::string::npos);

    // About 6000 characters against a bound of 1000, so the file is moved aside several times and
    // each move must replace the previous engine.log.1.
    for (int i = 0; i < 200; ++i) Engine::Debug::Log("line number " + std::to_string(i) + " of the long run");
    EXPECT_TRUE(std::filesystem::exists(dataDir / "engine.log.1"));
    // The slack of 100 leaves room for a line that crosses the bound.
    EXPECT_LE(std::filesystem::file_size(path), 1100u);
    EXPECT_LE(std::filesystem::file_size(dataDir / "engine.log.1"), 1100u);
    // The space after 199 ends the number, and only the current file is searched, not the one
    // moved aside.
    EXPECT_NE(Slurp(path).find("line number 199 "), std::string::npos) << "the latest line is kept";
    EXPECT_FALSE(std::filesystem::exists(dataDir / "engine.log.2")) << "one previous file, no more";

    EXPECT_FALSE(Engine::Debug::SetLogFile((dataDir / "no-such-folder" / "engine.log").string()));
    Engine::Debug::Log("still logged");
    EXPECT_NE(Slurp(path).find("still logged"), std::string::npos) << "a refused file keeps the one in use";
}

}  // namespace
