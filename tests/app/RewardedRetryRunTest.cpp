// A phone with 2 GB of memory runs the primary network alone. Its first rewarded load finds no
// fill (seed 11 of the shipped profile); the player's later hint and skip taps ask again, and a
// video comes, instead of "Sorry, No Video Available!" for the whole session.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(RewardedRetryRunTest, AfterANoFillALaterTapFindsAVideo) {
    const fs::path dir = fs::temp_directory_path() / ("sw-rewarded-retry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream taps(dir / "taps.jsonl");
        taps << R"({"t":11,"type":"tap","sx":270,"sy":825})" "\n"   // GOT IT
             << R"({"t":20,"type":"tap","sx":270,"sy":855})" "\n"   // hint
             << R"({"t":40,"type":"tap","sx":270,"sy":855})" "\n"   // hint
             << R"({"t":60,"type":"tap","sx":378,"sy":855})" "\n";  // skip
    }
    const std::string cmd = std::string(SW_BIN_DIR) + "/strokewise --headless --frames 4800 --memory-mb 2048 --seed 11 --replay " +
                            (dir / "taps.jsonl").string() + " --data-dir " + (dir / "data").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
    int failed = 0, shown = 0;
    std::ifstream in(dir / "data" / "ads_primary.jsonl");
    for (std::string text; std::getline(in, text);) {
        const json l = json::parse(text);
        if (l.value("format", "") != "Rewarded") continue;
        failed += l.value("event", "") == "load_failed";
        shown += l.value("event", "") == "show";
    }
    EXPECT_GE(failed, 1) << "the first load finds no fill";
    EXPECT_GE(shown, 1) << "a later tap shows a video";
    fs::remove_all(dir);
}

}  // namespace
