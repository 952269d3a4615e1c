// The remote configuration as a studio uses it: the real program started on a remote folder
// of its own, read back from its output, its journals and its screenshot.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

class RemoteEndToEndTest : public ::testing::Test {
protected:
    fs::path dir;
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders. The shipped remote documents are copied, so a test changes its own copy and all the
    // keys it leaves alone keep their shipped values.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sw-remote-e2e-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "remote");
        fs::create_directories(dir / "data");
        for (const char* name : {"game_values.json", "ads_settings.json", "game_analytics.json"})
            fs::copy_file(fs::path(SW_ASSETS_DIR) / "remote" / name, dir / "remote" / name);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A missing or broken document makes the parser throw, which fails the test at this point
    // instead of running the program on it.
    nlohmann::json Read(const std::string& name) {
        std::ifstream in(dir / "remote" / name);
        return nlohmann::json::parse(in);
    }
    // The stream is a temporary and closes at the end of the statement, so the document is
    // complete on disk before the program is started.
    void Write(const std::string& name, const nlohmann::json& doc) {
        std::ofstream(dir / "remote" / name, std::ios::trunc) << doc.dump(2);
    }
    // Reads, changes and writes the whole document, so several calls in one test add up.
    void SetGameValue(const std::string& key, const nlohmann::json& value) {
        nlohmann::json doc = Read("game_values.json");
        doc["values"][key] = value;
        Write("game_values.json", doc);
    }
    void SetAdsSetting(const std::string& key, const nlohmann::json& value) {
        nlohmann::json doc = Read("ads_settings.json");
        doc["settings"]["AdsSettings"][key] = value;
        Write("ads_settings.json", doc);
    }
    using Result = Testing::CommandResult;
    // Runs the program from the parent of its binary folder, with error output joined to the
    // normal output. `args` goes to the shell as it is, so a caller must quote its own paths.
    // Every call within a test uses the same data folder: a second run finds what the first one
    // saved, which the dark theme test relies on.
    Result Run(const std::string& args) {
        const std::string cmd = "cd '" + std::string(SW_BIN_DIR) + "/..' && SW_ASSETS_DIR='" + SW_ASSETS_DIR + "' '" +
                                SW_BIN_DIR + "/strokewise' --headless --data-dir '" + (dir / "data").string() +
                                "' --remote '" + (dir / "remote").string() + "' " + args + " 2>&1";
        return Testing::RunCommand(cmd);
    }
    // A journal holds one JSON document per line. A file that was never written gives an empty
    // list, so callers have to check that they found something.
    std::vector<nlohmann::json> Journal(const std::string& name) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / "data" / name);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::string EngineLog() {
        std::ifstream in(dir / "data" / "engine.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(RemoteEndToEndTest, ARemoteLevelOrderPlaysItsFirstAssetFirst) {
    // Level n plays the n-th entry: 3, 1, 2, then 4 to 64 unchanged. The first three levels differ
    // from their assets, and level 12 on asset 12 shows that the rest of the order stays in place.
    std::vector<int> order{3, 1, 2};
    for (int n = 4; n <= 64; ++n) order.push_back(n);
    SetGameValue("LevelsOrder", {{"Level", order}});
    const Result r = Run("--autoplay --levels 1-12");
    ASSERT_NE(r.output.find("autoplay:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("LEVEL 1 (asset 3) complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("LEVEL 2 (asset 1) complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("LEVEL 3 (asset 2) complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("LEVEL 12 (asset 12) complete"), std::string::npos) << r.output;
    EXPECT_NE(EngineLog().find("Remote data loaded and ready"), std::string::npos);
}

TEST_F(RemoteEndToEndTest, ARemoteInterstitialIntervalPacesTheJournaledShows) {
    SetGameValue("InGameAdTimer", 40);
    SetGameValue("FirstAdLaunchTimer", 5);
    // One interval for the whole run (past this level another key paces them).
    SetGameValue("levelNumToShowMoreAds", 100);
    const Result r = Run("--autoplay --levels 1-30");
    ASSERT_NE(r.output.find("autoplay:"), std::string::npos) << r.output;
    std::vector<double> shows;
    // The interval has to hold across both journals together, so their shows are merged. Each
    // journal covers only its own shows, which is why the joined times are sorted before
    // neighbours are compared.
    for (const char* journal : {"ads_primary.jsonl", "ads_mediation.jsonl"})
        for (const auto& line : Journal(journal))
            if (line.value("event", "") == "show" && line.value("format", "") == "Interstitial") shows.push_back(line["t"]);
    std::sort(shows.begin(), shows.end());
    // With fewer than two shows the loop below would compare nothing and pass.
    ASSERT_GE(shows.size(), 2u) << r.output;
    for (size_t i = 1; i < shows.size(); ++i) EXPECT_GE(shows[i] - shows[i - 1], 40.0 - 1e-6) << "show " << i;
}

TEST_F(RemoteEndToEndTest, TheDarkThemeSwitchTwoPlaysTheNightTheme) {
    SetAdsSetting("darkThemeTest", 2);
    const fs::path night = fs::path(SW_BIN_DIR).parent_path() / "screenshots" / "remote-dark-theme.png";
    fs::create_directories(night.parent_path());
    // A player past the first-launch tutorial, which would cover the level.
    ASSERT_NE(Run("--autoplay --levels 1-1").output.find("autoplay:"), std::string::npos);
    // The second launch may wait on its app-open standby for a touch: tap it away.
    std::ofstream(dir / "taps.jsonl") << R"({"rt": 6.0, "type": "tap", "sx": 270, "sy": 110})" "\n"
                                      << R"({"rt": 7.0, "type": "tap", "sx": 270, "sy": 110})" "\n";
    const Result r = Run("--frames 900 --replay '" + (dir / "taps.jsonl").string() + "' --screenshot '" + night.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    SDL_Surface* loaded = IMG_Load(night.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The conversion fixes the byte order to red, green, blue, alpha, whatever format the PNG was
    // loaded in. The pixel loop depends on it.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    // The night background (0.08, 0.09, 0.13) against the day one (0.97, 0.96, 0.93).
    int nightPixels = 0, dayPixels = 0;
    const auto* px = static_cast<const uint8_t*>(img->pixels);
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x) {
            // Rows are stepped by `pitch` and not by width * 4, because a surface may pad its
            // rows.
            const uint8_t* p = px + y * img->pitch + x * 4;
            // The colours are the two backgrounds times 255: 0.08, 0.09 and 0.13 give 20, 23 and
            // 33, and the day's give 247, 245 and 237. Each channel may be off by up to 11.
            if (std::abs(p[0] - 20) < 12 && std::abs(p[1] - 23) < 12 && std::abs(p[2] - 33) < 12) ++nightPixels;
            if (std::abs(p[0] - 247) < 12 && std::abs(p[1] - 245) < 12 && std::abs(p[2] - 237) < 12) ++dayPixels;
        }
    const int total = img->w * img->h;
    SDL_FreeSurface(img);
    // Lines, text and buttons cover part of the background, so a third is enough. In a picture of
    // 540 by 960 that is more than 172800 night pixels, with fewer than 25920 in the day colour.
    EXPECT_GT(nightPixels, total / 3) << night;
    EXPECT_LT(dayPixels, total / 20) << night;
}

TEST_F(RemoteEndToEndTest, AnUnusableSourceIsRefusedAtStart) {
    // Builds its own command because Run always passes the test's remote folder, and this test
    // needs another source.
    const std::string cmd = "'" + std::string(SW_BIN_DIR) + "/strokewise' --headless --frames 1 --data-dir '" +
                            (dir / "data").string() + "' --remote ftp://example.invalid/ 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[1024];
    std::string out;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // The output is read to its end before pclose, which waits for the program and returns its
    // wait status. WEXITSTATUS takes the exit code out of that.
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("--remote"), std::string::npos) << out;
}

}  // namespace
