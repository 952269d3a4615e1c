// A whole headless session as the monetization team reads it back: the game played through
// levels 1 to 10 leaves the four analytics receivers' files in the data folder, every line of
// them one JSON object, with the game's record of every level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/JsonLines.h"

namespace {

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

TEST(AnalyticsSessionTest, AutoplayLeavesTheFourReceiversFilesWithEveryLevelsRecords) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(SW_BIN_DIR) / "strokewise";
    const fs::path dir = fs::temp_directory_path() / ("sw-analytics-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string run = "'" + bin.string() + "' --headless --autoplay --levels 1-10 --data-dir '" + dir.string() +
                            "' > '" + (dir.string() + ".out") + "' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);

    const char* files[] = {"backend_events.jsonl", "attribution_events.jsonl", "insights_events.jsonl",
                           "gameanalytics_events.jsonl"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const fs::path path = dir / file;
        ASSERT_TRUE(fs::exists(path));
        const auto lines = Testing::ReadJsonLines(path.string());  // fails on any line that is not an object
        EXPECT_FALSE(lines.empty());
        for (const auto& l : lines) EXPECT_TRUE(l.contains("t") && l.contains("rt") && l.contains("frame")) << l.dump();
        if (Have("jq")) { EXPECT_EQ(std::system(("jq -e -c . '" + path.string() + "' > /dev/null").c_str()), 0); }
    }

    const auto insights = Testing::ReadJsonLines((dir / "insights_events.jsonl").string());
    for (int level = 1; level <= 10; ++level)
        for (const char* action : {"Start", "Complete"}) {
            const std::string payload = "{\"Level" + std::to_string(level) + "\":\"" + action + "\"}";
            EXPECT_EQ(Testing::LinesWhere(Testing::LinesWhere(insights, "event", "GameData"), "payload", payload).size(),
                      1u)
                << payload;
        }

    // The start-up of the services: the back end checked its dependencies and took the
    // default profile's "available", consent went to the attribution service, and the
    // game-analytics service was started.
    const auto backend = Testing::ReadJsonLines((dir / "backend_events.jsonl").string());
    EXPECT_EQ(Testing::LinesWhere(backend, "call", "dependencies_checked").size(), 1u);
    EXPECT_EQ(Testing::LinesWhere(backend, "call", "set_collection_enabled").size(), 1u);
    const auto attribution = Testing::ReadJsonLines((dir / "attribution_events.jsonl").string());
    EXPECT_FALSE(Testing::LinesWhere(attribution, "call", "track_third_party_sharing").empty());
    const auto gameAnalytics = Testing::ReadJsonLines((dir / "gameanalytics_events.jsonl").string());
    EXPECT_EQ(Testing::LinesWhere(gameAnalytics, "call", "initialize").size(), 1u);

    fs::remove_all(dir);
    fs::remove(dir.string() + ".out");
}

}  // namespace
