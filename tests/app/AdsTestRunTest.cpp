// The ads test scene played by the real program, headless: the documented walk-through taps
// every button (docs/examples/adstest-every-button.jsonl against adstest-services.json), and
// the journals show each call reaching the network that serves it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Line {
    double rt;
    std::string event, format;
};

std::vector<Line> Journal(const fs::path& file) {
    std::vector<Line> out;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        const json j = json::parse(text);
        out.push_back({j.value("rt", 0.0), j.value("event", ""), j.value("format", "")});
    }
    return out;
}

// A line of `event` for `format` within a second and a half after the tap at `rt`.
bool Within(const std::vector<Line>& lines, double rt, const std::string& event, const std::string& format,
            double window = 1.5) {
    for (const Line& l : lines)
        if (l.event == event && l.format == format && l.rt >= rt && l.rt <= rt + window) return true;
    return false;
}

class AdsTestRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sw-adstest-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AdsTestRunTest, EveryButtonPressedByInputReachesTheNetworkThatServesIt) {
    const fs::path examples = fs::path(SW_ASSETS_DIR).parent_path() / "docs" / "examples";
    const std::string cmd = std::string(SW_BIN_DIR) + "/strokewise --headless --data-dir " + (dir / "data").string() +
                            " --scene AdsTest --seed 3 --services " + (examples / "adstest-services.json").string() +
                            " --replay " + (examples / "adstest-every-button.jsonl").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
    std::string out((std::istreambuf_iterator<char>(std::ifstream(dir / "out.txt").rdbuf())), {});
    EXPECT_NE(out.find("scene Gameplay"), std::string::npos) << "the back button returned to the game:\n" << out;

    const auto primary = Journal(dir / "data" / "ads_primary.jsonl");
    const auto mediation = Journal(dir / "data" / "ads_mediation.jsonl");
    // The banner comes from the mediation network (preferred by default), the MREC from the
    // primary one, the full-screen ads from the mediation network first.
    EXPECT_TRUE(Within(mediation, 9, "banner_hide", "Banner")) << "Banner Hide";
    EXPECT_TRUE(Within(mediation, 10, "banner_show", "Banner")) << "Banner Show";
    EXPECT_TRUE(Within(primary, 11, "banner_show", "MREC")) << "MREC Show";
    EXPECT_TRUE(Within(primary, 12, "banner_hide", "MREC")) << "MREC Hide";
    EXPECT_TRUE(Within(mediation, 13, "banner_destroy", "Banner")) << "Banner Destroy";
    EXPECT_TRUE(Within(primary, 14, "banner_destroy", "MREC")) << "MREC Destroy";
    EXPECT_TRUE(Within(mediation, 15, "show", "Rewarded")) << "Show Rewarded";
    EXPECT_TRUE(Within(mediation, 15, "reward", "Rewarded", 4.0));
    EXPECT_TRUE(Within(mediation, 20, "load", "Banner")) << "Banner Show after a destroy creates a new one";
    EXPECT_TRUE(Within(primary, 21, "load", "MREC")) << "MREC Show after a destroy creates a new one";
    EXPECT_TRUE(Within(mediation, 42, "show", "Interstitial")) << "Show Interstitial, once the pacing allows it";
    EXPECT_TRUE(Within(mediation, 49, "banner_show", "Banner")) << "the reloaded scene shows the banner";

    // The placements reach analytics with the test scene's names.
    std::ifstream insights(dir / "data" / "insights_events.jsonl");
    std::string all((std::istreambuf_iterator<char>(insights)), {});
    EXPECT_NE(all.find(R"(\"Rewarded\":\"TestAds_Count\")"), std::string::npos);
    EXPECT_NE(all.find(R"(\"Interstitial\":\"TestAds\")"), std::string::npos);
    // The privacy-policy button opened the address.
    std::ifstream log(dir / "data" / "engine.log");
    std::string logText((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logText.find("Application: opening https://"), std::string::npos);
}

}  // namespace
