/*
 * Checks the simulator from the outside: the built tool plays, splits and merges sessions as child
 * processes, and a browser draws the report. The first test runs the same seed once whole and once
 * in two shards, then compares the merged records with the whole run. The second skips the game,
 * writes made-up records through Sim::WriteOutputs and looks for each chart's colour in a
 * screenshot. Both work in temporary folders, which are removed only when the test gets to its
 * end.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/sim/SessionAnalysis.h"
#include "app/sim/SimReport.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const char* tag) {
    const fs::path dir = fs::temp_directory_path() / (std::string("sw-simrun-") + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Single quotes keep spaces and shell characters in a path from being interpreted. The path itself
// must not contain a single quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Whole sessions of the real game through the real tool: every one ends normally and keeps
// every pacing guarantee, and the shards of a run merge into the same sessions as one run.
TEST(SimRunTest, ShortSessionsEndNormallyKeepTheGuaranteesAndShardsMerge) {
    const fs::path dir = TempDir("run");
    const fs::path bin = fs::path(SW_BIN_DIR) / "strokewise-sim";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the tool starts.
    std::ofstream(dir / "players.json") << R"({"sessionMinutes": 1.5, "returningShare": 0.5, "thinkSeconds": 0.3,
        "backgroundPerMinute": 1, "backgroundSeconds": 2, "offlinePerMinute": 0.5, "offlineSeconds": 3})";
    // Every run shares these options, seed included, so the whole run and the shards differ only
    // in the shard number and the output folder.
    const std::string common = Quote(bin) + " run --sessions 4 --jobs 2 --seed 5 --players " + Quote(dir / "players.json");
    ASSERT_EQ(std::system((common + " --out " + Quote(dir / "all") + " 2>/dev/null >/dev/null").c_str()), 0)
        << "see " << (dir / "all" / "summary.json");
    for (int k = 1; k <= 2; ++k)
        ASSERT_EQ(std::system((common + " --shard " + std::to_string(k) + "/2 --out " + Quote(dir / ("s" + std::to_string(k))) +
                               " 2>/dev/null >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((Quote(bin) + " merge --out " + Quote(dir / "merged") + " " + Quote(dir / "s1") + " " +
                           Quote(dir / "s2") + " >/dev/null").c_str()), 0);
    const auto all = Sim::ReadSessions((dir / "all" / "sessions.jsonl").string());
    const auto merged = Sim::ReadSessions((dir / "merged" / "sessions.jsonl").string());
    ASSERT_EQ(all.size(), 4u);
    // Both sizes are asserted before the loop, which indexes the two lists with the same counter
    // and so also requires the merge to restore the session order.
    ASSERT_EQ(merged.size(), 4u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].exit, "ok") << i;
        EXPECT_TRUE(all[i].violations.empty()) << all[i].ToJson().dump();
        // The players are set to 1.5 minutes; 1.4 leaves 6 s of slack and still catches a session
        // that stopped early.
        EXPECT_GT(all[i].metrics["gameMinutes"].get<double>(), 1.4);
        // Same seed, same session: the sharded run played exactly the same game.
        EXPECT_EQ(merged[i].metrics.dump(), all[i].metrics.dump()) << i;
    }
    fs::remove_all(dir);
}

// The report as a person opens it: headless Chromium renders the page and the four charts
// are on the screenshot (each chart has a colour of its own).
TEST(SimRunTest, TheReportShowsItsFourChartsInABrowser) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs chromium";
    const fs::path dir = TempDir("report");
    std::vector<Sim::SessionRecord> sessions;
    for (int i = 0; i < 30; ++i) {
        Sim::SessionRecord r;
        r.index = i;
        // The remainders spread the values so that the charts have several bars: revenue runs from
        // 0 to 0.06 and completed levels from 2 to 10.
        r.metrics = {{"ads", {{"Banner", 5 + i % 3}, {"MREC", 2}, {"Interstitial", 3 + i % 4}, {"Rewarded", i % 2}, {"AppOpen", 1}}},
                     {"revenue", 0.01 * (i % 7)}, {"levelsCompleted", 2 + i % 9}, {"interval", 20}};
        r.interstitialGaps = {21.0 + i % 10, 35.0 + i % 5};
        sessions.push_back(r);
    }
    std::string error;
    ASSERT_TRUE(Sim::WriteOutputs((dir / "out").string(), sessions, {{"players", "test"}}, error)) << error;
    // The screenshot covers just the window, so its height has to be enough for all four charts.
    const std::string cmd = "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,1500 --screenshot=" +
                            Quote(dir / "shot.png") + " " + Quote("file://" + (dir / "out" / "report.html").string()) +
                            " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* raw = IMG_Load((dir / "shot.png").string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // This format puts the bytes in the order red, green, blue, alpha on any machine, which the
    // pixel loop relies on. The conversion makes a new surface, so the loaded one can be freed
    // straight away.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    // The bar colours of the four charts.
    const Uint32 colours[4][3] = {{0x3b, 0x7d, 0xd8}, {0x2a, 0x9d, 0x62}, {0x7a, 0x5c, 0xc7}, {0xe0, 0x7a, 0x2e}};
    int found[4] = {0, 0, 0, 0};
    const auto* px = static_cast<const Uint8*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            // Rows are stepped by the pitch in bytes, because a surface may pad its rows beyond
            // four bytes per pixel.
            const Uint8* p = px + y * shot->pitch + x * 4;
            // A channel may be off by up to 5, so a red of 0x3b, which is 59, accepts 54 to 64.
            // The four colours lie much further apart than that, so a pixel counts for one chart
            // at most.
            for (int c = 0; c < 4; ++c)
                if (std::abs(p[0] - int(colours[c][0])) < 6 && std::abs(p[1] - int(colours[c][1])) < 6 &&
                    std::abs(p[2] - int(colours[c][2])) < 6)
                    ++found[c];
        }
    SDL_FreeSurface(shot);
    for (int c = 0; c < 4; ++c) EXPECT_GT(found[c], 500) << "chart " << c << " is not on the screenshot";
    fs::remove_all(dir);
}

}  // namespace
