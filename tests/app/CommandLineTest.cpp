// The programs as a user starts them: readable messages and one exit code (2) for every kind
// of bad usage, an unusable data folder refused before anything runs, replays refused with
// their line number, and a level file's replay exiting with its outcome.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/RunCommand.h"

namespace {

using Result = Testing::CommandResult;  // output: stdout and stderr together

// Starts the built programs through a shell and judges them by exit code, console text and the
// files they leave in a temporary folder. Run builds and executes the command line, Write prepares
// the input files whose paths go into it, and Lines measures how much was printed. Each test gets
// the folder from SetUp and loses it in TearDown, so what one test writes is gone before the next
// starts.
class CommandLineTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; tests within one
        // process reuse the same path one after another.
        dir = std::filesystem::temp_directory_path() / ("sw-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The arguments go into the shell line unquoted, so one string can carry several options. A
    // caller that passes a path has to put the quotes around it itself.
    static Result Run(const std::string& program, const std::string& args) {
        // The program starts only if the cd succeeds, and the assets variable is set for that one
        // command. The redirection at the end brings stderr into the captured output.
        const std::string cmd = "cd '" + std::string(SW_BIN_DIR) + "/..' && SW_ASSETS_DIR='" + SW_ASSETS_DIR + "' '" +
                                SW_BIN_DIR + "/" + program + "' " + args + " 2>&1";
        return Testing::RunCommand(cmd);
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a program is started on it. Writing the same name again replaces the content.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Counts newline characters, so an unterminated last line is not included: "a\nb" gives 1.
    static int Lines(const std::string& s) {
        int n = 0;
        for (char c : s) n += c == '\n';
        return n;
    }
};

TEST_F(CommandLineTest, BadUsageExitsWithTwoAndSaysWhatIsWrong) {
    // The text in says is searched for anywhere in the output, so a message may hold more than the
    // fragment. The row of twenty nines is larger than any 64-bit integer and must be refused like
    // the other bad numbers, not wrapped or cut to fit.
    const struct {
        const char* program;
        const char* args;
        const char* says;
    } cases[] = {
        {"strokewise", "--frames -5", "--frames: '-5' is not a whole number from 0 to 1000000"},
        {"strokewise", "--frames abc", "--frames: 'abc' is not a whole number from 0 to 1000000"},
        {"strokewise", "--frames 99999999999999999999", "is not a whole number from 0 to 1000000"},
        {"strokewise", "--fps 0", "--fps: '0' is not a number from 1 to 1000"},
        {"strokewise", "--memory-mb 0", "--memory-mb: '0' is not a whole number from 1"},
        {"strokewise", "--bogus", "--bogus"},
        {"strokewise", "--screen 12", "--screen wants WIDTHxHEIGHT"},
        {"strokewise-levels", "solve 0", "N: '0' is not a whole number from 1 to 1000000"},
        {"strokewise-levels", "frobnicate", "unknown subcommand 'frobnicate' (one of: validate, solve, stats, generate)"},
        {"strokewise-levels", "", "A subcommand is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        const Result r = Run(c.program, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // Two lines at the most, so a usage error cannot bury its message under the whole help
        // text.
        EXPECT_LE(Lines(r.output), 2) << r.output;
    }
    // Asking for help is not bad usage: it exits with 0, and its text has to document the codes
    // that scripts rely on.
    const Result help = Run("strokewise", "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("2 bad usage"), std::string::npos) << "the exit codes are listed";
    EXPECT_NE(help.output.find("3 --level-file with --replay: the"), std::string::npos);
}

TEST_F(CommandLineTest, AnUnusableDataFolderStopsBeforeTheFirstScene) {
    const std::string file = Write("a-file", "x");
    // Two ways to be unusable: a regular file stands where the folder should be, and a path under
    // /proc, where no folder can be created whoever runs the test.
    for (const std::string& folder : {file, std::string("/proc/strokewise-cannot-be-made")}) {
        SCOPED_TRACE(folder);
        const Result r = Run("strokewise", "--headless --autoplay --levels 1-2 --data-dir '" + folder + "'");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Lines(r.output), 1) << "one clear message:\n" << r.output;
        EXPECT_NE(r.output.find(folder), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("LEVEL"), std::string::npos) << "nothing was played";
    }
}

TEST_F(CommandLineTest, ALevelFileReplayRunsToItsOutcomeAndBadReplaysAreRefused) {
    const std::string level = Write("level.json", R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [3, 0]}],
                                                     "segments": [{"from": "a", "to": "b"}]})");
    const std::string data = (dir / "data").string();
    // Every call overwrites the same replay.jsonl, while the level and the data folder are shared
    // by all three runs.
    auto run = [&](const std::string& replay) {
        return Run("strokewise", "--headless --data-dir '" + data + "' --level-file '" + level + "' --replay '" +
                                     Write("replay.jsonl", replay) + "'");
    };
    // The segment runs from x = -3 to x = 3, and the finger lifts at x = -1, 2 of 6 units along.
    // That is too early to complete it, so the attempt fails with code 3.
    const Result lifted = run("{\"t\": 0, \"type\": \"down\", \"x\": -3, \"y\": 0}\n"
                              "{\"t\": 0.5, \"type\": \"up\", \"x\": -1, \"y\": 0}\n");
    EXPECT_EQ(lifted.code, 3) << lifted.output;
    EXPECT_NE(lifted.output.find("failed"), std::string::npos) << lifted.output;
    EXPECT_EQ(lifted.output.find("[warning]"), std::string::npos) << "a quiet console:\n" << lifted.output;
    // The engine log is complete in the data folder; the console shows only its warnings.
    std::ifstream log(dir / "data" / "engine.log");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("Haptic: LightImpact"), std::string::npos) << logText;
    EXPECT_EQ(lifted.output.find("Haptic"), std::string::npos) << lifted.output;

    // With no "up" line the stroke neither wins nor fails, and this open end has a code of its
    // own, 4.
    const Result held = run("{\"t\": 0, \"type\": \"down\", \"x\": -3, \"y\": 0}\n");
    EXPECT_EQ(held.code, 4) << held.output;

    const Result far = run("{\"t\": 0, \"type\": \"down\", \"x\": -3, \"y\": 0}\n{\"t\": 1e9, \"type\": \"up\", \"x\": 0, \"y\": 0}\n");
    EXPECT_EQ(far.code, 2);
    EXPECT_NE(far.output.find("line 2: \"t\" must be between 0 and 3600 seconds"), std::string::npos) << far.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "engine.log")) << "the engine log is kept in the data folder";
}

}  // namespace
