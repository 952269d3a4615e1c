// Levels 1-20 played by the real program headless with the shipped services profile and remote
// values, as a player who taps every full-screen ad closed; the journals and the analytics
// files are then read back for the pacing guarantees.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/JsonLines.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using Testing::ReadJsonLines;

class AdsAutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sw-ads-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AdsAutoplayTest, TwentyLevelsKeepThePacingGuaranteesAndReportEveryShownAd) {
    const fs::path data = dir / "data";
    const std::string cmd = std::string(SW_BIN_DIR) + "/strokewise --autoplay --levels 1-20 --seed 5 --data-dir " +
                            data.string() + " --events-out " + (dir / "events.jsonl").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
    const std::string out((std::istreambuf_iterator<char>(std::ifstream(dir / "out.txt").rdbuf())), {});
    EXPECT_NE(out.find("LEVEL 1 (asset 1) complete at "), std::string::npos) << out;
    EXPECT_NE(out.find("autoplay: 20 of 20 levels won"), std::string::npos) << out;

    std::vector<json> primary = ReadJsonLines(data / "ads_primary.jsonl"), mediation = ReadJsonLines(data / "ads_mediation.jsonl");
    std::vector<json> all = primary;
    all.insert(all.end(), mediation.begin(), mediation.end());
    std::vector<double> interstitials;
    int shows = 0, closes = 0;
    for (const json& l : all) {
        const std::string e = l.value("event", ""), f = l.value("format", "");
        if (f != "Interstitial" && f != "Rewarded" && f != "AppOpen") continue;
        if (e == "show") ++shows;
        if (e == "closed") ++closes;
        if (e == "show" && f == "Interstitial") interstitials.push_back(l["t"].get<double>());
    }
    std::sort(interstitials.begin(), interstitials.end());
    ASSERT_GE(interstitials.size(), 3u) << out;
    EXPECT_EQ(shows, closes) << "every shown full-screen ad closed";
    // The first-ad cool-down (20 s of game time, started at the earliest with the game) and
    // the interval (20 s) between any two.
    EXPECT_GE(interstitials.front(), 20.0);
    for (size_t i = 1; i < interstitials.size(); ++i)
        EXPECT_GT(interstitials[i] - interstitials[i - 1], 20.0) << "interstitials " << i - 1 << " and " << i;

    // At every level start after the first (which starts before the networks are up) a banner
    // is on screen or being loaded; the MREC is on every level-complete screen.
    std::vector<json> events = ReadJsonLines(dir / "events.jsonl");
    auto visibleAt = [&](const std::vector<json>& journal, double t, const std::string& format) {
        bool visible = false;
        for (const json& l : journal) {
            if (l.value("format", "") != format || l["t"].get<double>() > t) continue;
            const std::string e = l.value("event", "");
            if (e == "banner_show" || (e == "loaded" && &journal == &primary)) visible = true;  // a new view shows
            if (e == "banner_hide" || e == "banner_destroy") visible = false;
        }
        return visible;
    };
    // On screen at some moment of [from, to].
    auto visibleWithin = [&](const std::vector<json>& journal, double from, double to, const std::string& format) {
        if (visibleAt(journal, from, format)) return true;
        for (const json& l : journal) {
            const double t = l["t"].get<double>();
            if (t >= from && t <= to && l.value("format", "") == format && visibleAt(journal, t, format)) return true;
        }
        return false;
    };
    // A banner load started at that moment (the preferred banner had none to show).
    auto bannerRequestedAt = [&](double t) {
        for (const json& l : all)
            if (l.value("event", "") == "load" && l.value("format", "") == "Banner" && std::abs(l["t"].get<double>() - t) < 0.05)
                return true;
        return false;
    };
    // Every level-complete screen, the first of a fresh start included, shows an MREC that was
    // loaded before it came up: a "banner_show" of the MREC view between the complete event
    // and the next level's start, with no destroy of that view in between.
    {
        std::vector<std::pair<int64_t, int64_t>> screens;  // frames: complete .. next start
        for (const json& e : events) {
            if (e["event"] == "OnLevelCompleteEvent") screens.push_back({e["frame"].get<int64_t>(), INT64_MAX});
            if (e["event"] == "OnGameStartEvent" && !screens.empty() && screens.back().second == INT64_MAX)
                screens.back().second = e["frame"].get<int64_t>();
        }
        ASSERT_EQ(screens.size(), 20u);
        for (size_t i = 0; i < screens.size(); ++i) {
            bool shown = false;
            for (const json& l : primary) {
                const int64_t f = l["frame"].get<int64_t>();
                if (l.value("format", "") != "MREC" || f < screens[i].first || f > screens[i].second) continue;
                if (l.value("event", "") == "banner_show") shown = true;
                if (l.value("event", "") == "banner_destroy") shown = false;
            }
            EXPECT_TRUE(shown) << "level " << i + 1 << "'s complete screen (frames " << screens[i].first << "-"
                               << screens[i].second << ") shows no MREC";
        }
    }
    int starts = 0, completes = 0;
    for (const json& e : events) {
        const double t = e["t"].get<double>();
        if (e["event"] == "OnGameStartEvent" && ++starts > 1) {
            EXPECT_TRUE(visibleAt(primary, t + 0.1, "Banner") || visibleAt(mediation, t + 0.1, "Banner") ||
                        bannerRequestedAt(t))
                << "start at " << t;
        }
        if (e["event"] == "OnLevelCompleteEvent" && ++completes) {
            EXPECT_TRUE(visibleWithin(primary, t, t + 3.0, "MREC")) << "complete at " << t;
        }
    }
    EXPECT_EQ(completes, 20);

    // One placement event and one paid record per shown interstitial.
    int placements = 0, paid = 0;
    for (const json& l : ReadJsonLines(data / "insights_events.jsonl"))
        if (l.value("event", "") == "Placements" && l.value("payload", "").find("\"Interstitial\"") != std::string::npos)
            ++placements;
    for (const json& l : ReadJsonLines(data / "backend_events.jsonl"))
        if (l.value("event", "") == "ad_impression")
            for (const json& p : l["params"])
                if (p["name"] == "ad_format" && p["value"].get<std::string>().ends_with("_Interstitial")) ++paid;
    EXPECT_EQ(placements, int(interstitials.size()));
    EXPECT_EQ(paid, int(interstitials.size()));
}

// A consent form that comes up in the middle of a level (a slow consent service) covers the
// game until it is answered; the player waits for it and then wins the level, rather than
// losing levels never played.
TEST_F(AdsAutoplayTest, AConsentFormMidLevelIsWaitedForAndTheLevelStillWon) {
    const fs::path data = dir / "data";
    const std::string cmd = std::string(SW_BIN_DIR) + "/strokewise --headless --autoplay --levels 1-3 --seed 11 --services " +
                            (fs::path(SW_ASSETS_DIR) / "sim" / "faulty-services.json").string() + " --data-dir " +
                            data.string() + " --events-out " + (dir / "events.jsonl").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
    const std::string out((std::istreambuf_iterator<char>(std::ifstream(dir / "out.txt").rdbuf())), {});
    EXPECT_NE(out.find("autoplay: 3 of 3 levels won"), std::string::npos) << out;
    double formAt = -1, firstComplete = -1;
    for (const json& l : ReadJsonLines(data / "consent.jsonl"))
        if (l.value("event", "") == "form_show" && formAt < 0) formAt = l["t"].get<double>();
    int completes = 0;
    for (const json& e : ReadJsonLines(dir / "events.jsonl"))
        if (e["event"] == "OnLevelCompleteEvent" && ++completes == 1) firstComplete = e["t"].get<double>();
    ASSERT_GT(formAt, 0) << "the profile brings the form up during play";
    EXPECT_GT(firstComplete, formAt) << "the form came up during level 1";
    EXPECT_EQ(completes, 3);
}

}  // namespace
