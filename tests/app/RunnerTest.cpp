// The headless runner's contract: a level file, a replay, and the events file it writes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/runner/Autoplay.h"
#include "app/runner/LevelRunner.h"
#include "app/runner/Replay.h"
#include "tests/support/EngineTest.h"

namespace {

class RunnerTest : public Testing::EngineTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("sw-runner-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

TEST_F(RunnerTest, AReplayedWinnerRaisesCompleteAFifthOfASecondAfterTheStroke) {
    App::RunOptions options;
    options.dataDir = (dir / "data").string();
    options.levelFile = Write("level.json", R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [3, 0]}],
                                                "segments": [{"from": "a", "to": "b"}]})");
    // Down at -3.05, then along the line at 6 units/s: 80 % (x = 1.8) is passed in the
    // move of frame 49 (x = 1.85).
    std::ostringstream replay;
    replay.precision(17);
    replay << R"({"t": 0.0, "type": "down", "x": -3.05, "y": 0.0})" << "\n";
    for (int i = 1; i <= 60; ++i)
        replay << R"({"t": )" << i / 60.0 << R"(, "type": "move", "x": )" << -3.05 + 0.1 * i << R"(, "y": 0.0})" << "\n";
    replay << R"({"t": 1.2, "type": "up", "x": 3.0, "y": 0.0})" << "\n";
    options.replayFile = Write("replay.jsonl", replay.str());
    options.eventsOut = (dir / "events.jsonl").string();
    ASSERT_EQ(App::RunLevelFile(options), 0);

    std::ifstream in(options.eventsOut);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "OnHintHide");
    EXPECT_EQ(lines[0]["frame"], 0);
    EXPECT_EQ(lines[1]["event"], "OnLevelCompleteEvent");
    EXPECT_EQ(lines[1]["frame"], 49 + 12) << "permanent in frame 49, complete 12 frames later";
    EXPECT_NEAR(lines[1]["t"].get<double>(), 61 / 60.0, 1e-3);
}

TEST_F(RunnerTest, FaultyInputsAreRefused) {
    App::RunOptions options;
    options.levelFile = Write("bad.json", R"({"nodes": [], "segments": []})");
    EXPECT_EQ(App::RunLevelFile(options), 2);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "bad.json"));

    std::string error;
    EXPECT_FALSE(Replay::Parse("{\"t\": 0, \"type\": \"down\", \"x\": 0}\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_FALSE(Replay::Parse("{\"t\": 0, \"type\": \"hover\", \"x\": 0, \"y\": 0}\n", error));
    int a = 0, b = 0;
    EXPECT_TRUE(App::ParseLevelRange("3-12", a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 12);
    EXPECT_FALSE(App::ParseLevelRange("5-2", a, b));
    EXPECT_FALSE(App::ParseLevelRange("0-2", a, b));
    EXPECT_FALSE(App::ParseLevelRange("x", a, b));
}

}  // namespace
