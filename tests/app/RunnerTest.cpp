// The headless runner's contract: a level file, a replay, and the events file it writes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/runner/Autoplay.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/LevelRunner.h"
#include "app/runner/Replay.h"
#include "app/runner/ReplayPlayer.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/platform/Screen.h"
#include "tests/support/EngineTest.h"

namespace {

class RunnerTest : public Testing::EngineTest {
protected:
    std::filesystem::path dir;
    // The process id in the folder's name keeps test programs that run at the same time apart.
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("sw-runner-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
        Engine::PlatformDefaults::Reset();
    }
    // Returns the full path, ready for an option. The temporary stream has closed the file by
    // then, so the runner reads all of it.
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
    // 17 digits bring a double back unchanged. With the default six, 1/60 would be written as
    // 0.0166667, slightly after the frame it belongs to, and a move could slip into the next
    // frame.
    replay.precision(17);
    replay << R"({"t": 0.0, "type": "down", "x": -3.05, "y": 0.0})" << "\n";
    // One move per frame: move i comes at i/60 s and x = -3.05 + 0.1 * i. Move 48 is at 1.75,
    // still short of 1.8, so 49 is the first one past it.
    for (int i = 1; i <= 60; ++i)
        replay << R"({"t": )" << i / 60.0 << R"(, "type": "move", "x": )" << -3.05 + 0.1 * i << R"(, "y": 0.0})" << "\n";
    // The finger lifts at 1.2 s, after the level was completed at 61/60 = 1.017 s, so the win does
    // not depend on the lift.
    replay << R"({"t": 1.2, "type": "up", "x": 3.0, "y": 0.0})" << "\n";
    options.replayFile = Write("replay.jsonl", replay.str());
    options.eventsOut = (dir / "events.jsonl").string();
    ASSERT_EQ(App::RunLevelFile(options), App::kLevelExitWon);

    std::ifstream in(options.eventsOut);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // The exact count also shows that nothing is raised twice and that no event follows the
    // completion.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "OnHintHide");
    EXPECT_EQ(lines[0]["frame"], 0);
    EXPECT_EQ(lines[1]["event"], "OnLevelCompleteEvent");
    // Twelve frames at 60 a second are the fifth of a second in the test's name.
    EXPECT_EQ(lines[1]["frame"], 49 + 12) << "permanent in frame 49, complete 12 frames later";
    EXPECT_NEAR(lines[1]["t"].get<double>(), 61 / 60.0, 1e-3);
}

TEST_F(RunnerTest, FaultyInputsAreRefused) {
    App::RunOptions options;
    options.levelFile = Write("bad.json", R"({"nodes": [], "segments": []})");
    // A level that cannot be used gives 2, and the error must name the file so that the user knows
    // which one to mend.
    EXPECT_EQ(App::RunLevelFile(options), 2);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "bad.json"));

    std::string error;
    EXPECT_FALSE(Replay::Parse("{\"t\": 0, \"type\": \"down\", \"x\": 0}\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_FALSE(Replay::Parse("{\"t\": 0, \"type\": \"hover\", \"x\": 0, \"y\": 0}\n", error));
    int a = 0, b = 0;
    // A range needs two numbers, the first at least 1 and not above the second: "5-2" is reversed,
    // "0-2" starts too low and "x" has no numbers.
    EXPECT_TRUE(App::ParseLevelRange("3-12", a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 12);
    EXPECT_FALSE(App::ParseLevelRange("5-2", a, b));
    EXPECT_FALSE(App::ParseLevelRange("0-2", a, b));
    EXPECT_FALSE(App::ParseLevelRange("x", a, b));
}

// A single straight segment of 6 units from x = -3 to 3, so x = 0 is exactly half way.
constexpr const char* kOneLine = R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [3, 0]}],
                                      "segments": [{"from": "a", "to": "b"}]})";

TEST_F(RunnerTest, ALevelFileReplayExitsWithItsOutcome) {
    // The winning stroke of the test above, a lift half way, and a finger still down at the end.
    std::ostringstream win, fail, held;
    win.precision(17);
    win << R"({"t": 0.0, "type": "down", "x": -3.05, "y": 0.0})" << "\n";
    for (int i = 1; i <= 60; ++i)
        win << R"({"t": )" << i / 60.0 << R"(, "type": "move", "x": )" << -3.05 + 0.1 * i << R"(, "y": 0.0})" << "\n";
    win << R"({"t": 1.2, "type": "up", "x": 3.0, "y": 0.0})" << "\n";
    // The finger goes from the start to the middle and lifts there, short of the 80 % a win needs,
    // so the level is lost.
    fail << R"({"t": 0.0, "type": "down", "x": -3.0, "y": 0.0})" << "\n"
         << R"({"t": 0.3, "type": "move", "x": 0.0, "y": 0.0})" << "\n"
         << R"({"t": 0.5, "type": "up", "x": 0.0, "y": 0.0})" << "\n";
    // The same stroke without the lift: the replay ends with the finger down, neither won nor
    // lost, and that has an exit code of its own.
    held << R"({"t": 0.0, "type": "down", "x": -3.0, "y": 0.0})" << "\n"
         << R"({"t": 0.3, "type": "move", "x": 0.0, "y": 0.0})" << "\n";
    const struct {
        const char* name;
        std::string replay;
        int code;
    } cases[] = {{"win", win.str(), App::kLevelExitWon},
                 {"fail", fail.str(), App::kLevelExitFailed},
                 {"held", held.str(), App::kLevelExitNoOutcome}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process, so each needs a fresh runtime or it would start in the
        // state the last one left.
        Engine::Runtime::Reset();
        App::RunOptions options;
        options.dataDir = (dir / "data").string();
        options.levelFile = Write("level.json", kOneLine);
        options.replayFile = Write(std::string(c.name) + ".jsonl", c.replay);
        EXPECT_EQ(App::RunLevelFile(options), c.code);
    }
    // 2 is the code for input that was refused. A script that calls the runner must be able to
    // tell a lost or unfinished level from a bad file.
    EXPECT_NE(App::kLevelExitFailed, 2);
    EXPECT_NE(App::kLevelExitNoOutcome, 2);
}

TEST_F(RunnerTest, ReplaysThatCannotBePlayedAreRefusedWithTheLineNumber) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"t\": 0, \"type\": \"down\", \"x\": 0}", "line 1: \"down\" needs numbers \"x\" and \"y\""},
        {"{\"t\": 0, \"type\": \"hover\", \"x\": 0, \"y\": 0}", "line 1: unknown type \"hover\""},
        {"{\"t\": 0, \"type\": \"back\"}\n{\"t\": 1e9, \"type\": \"back\"}", "line 2: \"t\" must be between 0 and 3600"},
        {"{\"t\": 1e308, \"type\": \"back\"}", "line 1: \"t\" must be between 0 and 3600"},
        {"{\"t\": -0.5, \"type\": \"back\"}", "line 1: \"t\" must be between"},
        {"{\"rt\": 1e400, \"type\": \"back\"}", "line 1: not a JSON object"},
        {"{\"t\": 2, \"type\": \"back\"}\n\n{\"t\": 1, \"type\": \"back\"}", "line 3: \"t\" 1 is before the 2 of line 1"},
        {"{\"t\": 1, \"rt\": 1, \"type\": \"back\"}", "line 1: needs either \"t\""},
        {"{\"type\": \"online\"}", "line 1: needs either \"t\""},
        {"{\"t\": \"soon\", \"type\": \"online\"}", "line 1: \"t\" must be a number"},
        {"{\"t\": 1, \"type\": \"tap\", \"x\": 3, \"y\": 4}", "line 1: \"tap\" needs numbers \"sx\" and \"sy\""},
        {"{\"t\": 1, \"type\": \"tap\", \"sx\": -3, \"sy\": 4}", "line 1: \"sx\" and \"sy\" must be pixels"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n  said: " << error;
    }
    // The two clocks are ordered each on its own: a real-time line may follow a later game time.
    std::string error;
    // The two lines at game time 5 also show that equal times are in order: only a step back is
    // refused.
    auto mixed = Replay::Parse("{\"t\": 5, \"type\": \"background\"}\n{\"rt\": 2, \"type\": \"foreground\"}\n"
                               "{\"t\": 5, \"type\": \"back\"}",
                               error);
    ASSERT_TRUE(mixed) << error;
    EXPECT_EQ(mixed->lines().size(), 3u);
}

// Runs frame by frame at 60 a second and checks the device after each. "t" follows game time,
// which stops in the background, and "rt" follows real time, which does not.
TEST_F(RunnerTest, ReplayLinesChangeTheDeviceInTheFrameTheirClockReaches) {
    Engine::Screen::SetResolution(540, 960);
    std::string error;
    auto replay = Replay::Parse(R"({"t": 0.5, "type": "offline"}
{"t": 1.0, "type": "background"}
{"rt": 2.0, "type": "foreground"}
{"t": 1.5, "type": "tap", "sx": 100, "sy": 200}
{"rt": 3.0, "type": "back"}
{"rt": 3.0, "type": "online"})",
                                error);
    ASSERT_TRUE(replay) << error;
    // Nothing below calls the player to advance it: it acts from within Frame() and has to exist
    // before the first one.
    App::ReplayPlayer player(*replay);
    auto reachable = [] {
        return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
    };
    // Starts online, so that going offline at 0.5 s shows as a change in frame 30. Real time 3.0
    // is frame 180, where the last line brings the network back.
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    bool tapSeen = false, backSeen = false;
    for (int frame = 0; frame <= 200; ++frame) {
        Frame();
        const double t = rt().time(), real = rt().realtimeSinceStartup();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(reachable(), frame < 30 || frame >= 180);
        // In the background from game time 1.0 (frame 60) until real time 2.0 (frame 120):
        // game time stands at 1.0 for those frames.
        EXPECT_EQ(Engine::Application::isInBackground(), frame >= 60 && frame < 120);
        // Frame 120 is included: the game returns to the foreground there, but its clock first
        // moves on in frame 121.
        if (frame >= 60 && frame <= 120) { EXPECT_NEAR(t, 1.0, 1e-9); }
        if (frame > 120) { EXPECT_NEAR(t, 1.0 + (frame - 120) / 60.0, 1e-9); }
        EXPECT_NEAR(real, frame / 60.0, 1e-9);
        // The tap waits for game time 1.5. The clock stands at 1.0 until frame 120 and needs 30
        // more frames, hence 150. At 960 high, sy = 200 from the top is y = 760 from the bottom.
        if (Engine::Input::touchCount() > 0 && Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Began) {
            EXPECT_EQ(frame, 150) << "game time 1.5 is reached 30 frames after the foreground";
            EXPECT_FLOAT_EQ(Engine::Input::GetTouch(0).position.x, 100.f);
            EXPECT_FLOAT_EQ(Engine::Input::GetTouch(0).position.y, 960.f - 200.f) << "sy counts from the top";
            tapSeen = true;
        }
        if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) {
            EXPECT_EQ(frame, 180);
            backSeen = true;
        }
    }
    // The checks inside the two branches run only if the input arrives, so without these flags a
    // tap or key that never came would pass unnoticed.
    EXPECT_TRUE(tapSeen);
    EXPECT_TRUE(backSeen);
    EXPECT_TRUE(player.done());
}

TEST_F(RunnerTest, AReplayWithoutALevelFileDrivesTheGameFromTheLoadingScene) {
    App::RunOptions options;
    options.dataDir = (dir / "data").string();
    options.replayFile = Write("session.jsonl", R"({"t": 0.5, "type": "background"}
{"rt": 3.0, "type": "foreground"})");
    // No frame count is given, so the replay itself decides when the run ends.
    ASSERT_EQ(App::RunHeadless(options), 0);
    // One second of real time after the last line: real 4.0, of which 2.5 s in the background.
    EXPECT_NEAR(rt().realtimeSinceStartup(), 4.0, 1e-9);
    EXPECT_NEAR(rt().time(), 1.5, 1e-9);
    EXPECT_FALSE(Engine::Application::isInBackground());

    // --frames bounds the run, and lines that never came due are reported.
    Engine::Runtime::Reset();
    // 90 frames are numbered 0 to 89, and the last is at 89/60 = 1.48 s of real time. The
    // background line at 0.5 has been played, but the foreground line at 3.0 has not, so one line
    // is left over.
    options.frames = 90;
    options.framesGiven = true;
    ASSERT_EQ(App::RunHeadless(options), 0);
    EXPECT_EQ(rt().frameCount(), 89);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Warning, "1 lines never came due (from line 2, rt 3"));
    // The run ended before its foreground line, so the application is still in the background and
    // is brought back by hand.
    Engine::Application::SetInBackground(false);
}

}  // namespace
