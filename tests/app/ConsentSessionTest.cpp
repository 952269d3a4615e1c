// Whole headless sessions of the real program, read back from its journals: what the consent
// answer does to the ad requests and the start-up report, the 10 s limit of an unanswered
// form, and a start without a connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/JsonLines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays whole sessions with a chosen consent setup and checks the files the program leaves behind.
// Run writes a services profile and starts the program; the other fixture methods then read the
// journals under dir/data, so they have meaning only after a Run. Order and delays are judged by
// the "rt" value of journal lines, not by the clock of the test. Slurp returns a whole file as
// text, or an empty string when it cannot be opened, which lets failure messages include the
// program's output.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using Testing::ReadJsonLines;

class ConsentSessionTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The test name is part of the path as well as the process id, so a folder kept by one
        // failed test is not touched by the next.
        dir = fs::temp_directory_path() / ("sw-consent-session-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        // After a failure the folder stays, with its journals and console output, for inspection.
        if (!HasFailure()) fs::remove_all(dir);
    }
    // The shipped profile with its consent section replaced; `extra` options after it.
    int Run(const json& consent, int frames, const std::string& extra = "") {
        // Starting from the shipped file keeps every other service as it ships, so a difference
        // between runs comes from the consent section or the extra options.
        json profile = json::parse(Slurp(fs::path(SW_ASSETS_DIR) / "config" / "services.json"));
        profile["consent"] = consent;
        std::ofstream(dir / "services.json") << profile.dump(2);
        // The console output goes beside the data folder, not into it, so clearing the data
        // between runs leaves it alone.
        const std::string cmd = "'" + (fs::path(SW_BIN_DIR) / "strokewise").string() + "' --headless --data-dir '" +
                                (dir / "data").string() + "' --services '" + (dir / "services.json").string() +
                                "' --frames " + std::to_string(frames) + " " + extra + " > '" + (dir / "out.txt").string() +
                                "' 2>&1";
        // This is the status from std::system, not the bare exit code; callers only compare it
        // with 0.
        return std::system(cmd.c_str());
    }
    std::vector<json> Journal(const char* name) { return ReadJsonLines(dir / "data" / name); }
    // The "npa" extras of the primary network's ad requests.
    std::vector<std::string> Npa() {
        // Loads without an "npa" extra are skipped, so an empty result means no flagged request,
        // and callers check for that before looping over the values.
        std::vector<std::string> out;
        for (const json& l : Journal("ads_primary.jsonl"))
            if (l.value("event", "") == "load" && l.contains("extras") && l["extras"].contains("npa"))
                out.push_back(l["extras"]["npa"].get<std::string>());
        return out;
    }
    // The personalisation flag of the start-up report ("True"/"False"), or "" when none was sent.
    std::string PersonalizedAdsReport() {
        for (const json& l : Journal("insights_events.jsonl")) {
            const std::string payload = l.value("payload", "");
            if (l.value("event", "") != "Extras" || payload.find("PersonalizedAds") == std::string::npos) continue;
            const json p = json::parse(payload, nullptr, false);
            // The answer is the key under PersonalizedAds, not its value:
            // {"Monetization":{"PersonalizedAds":{"True":1}}} gives "True". Only the first
            // matching report is read.
            return p["Monetization"]["PersonalizedAds"].begin().key();
        }
        return "";
    }
    // Gives the time of the first line with exactly this event name, or -1 when there is none.
    // Tests therefore use a result below 0 as "never happened" and one above 0 as "happened".
    double RealTimeOf(const char* file, const std::string& event) {
        for (const json& l : Journal(file))
            if (l.value("event", "") == event) return l.value("rt", -1.0);
        return -1;
    }
};

TEST_F(ConsentSessionTest, TheEeaAnswerDecidesThePersonalisationOfEveryAdRequest) {
    struct Case {
        const char* answer;
        const char* npa;
        const char* report;
    } cases[] = {{"consent", "0", "True"}, {"do_not_consent", "1", "False"}};
    for (const Case& c : cases) {
        // Both cases share one folder, so the journals and stored consent of the first must go
        // before the second runs.
        fs::remove_all(dir / "data");
        ASSERT_EQ(Run({{"region", "EEA"}, {"answer", c.answer}, {"answerAfter", 1.0}}, 900), 0) << Slurp(dir / "out.txt");
        EXPECT_GT(RealTimeOf("consent.jsonl", "form_show"), 0) << c.answer;
        const auto npa = Npa();
        ASSERT_FALSE(npa.empty()) << c.answer << ": no ad was requested";
        for (const std::string& v : npa) EXPECT_EQ(v, c.npa) << c.answer;
        EXPECT_EQ(PersonalizedAdsReport(), c.report) << c.answer;
        const json prefs = json::parse(Slurp(dir / "data" / "os_preferences.json"));
        EXPECT_EQ(prefs["IABTCF_gdprApplies"], 1);
        // One character stands for each purpose, so consent sets all ten and refusal none. The
        // std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        EXPECT_EQ(prefs["IABTCF_PurposeConsents"], std::string(c.npa) == "0" ? "1111111111" : "0000000000");
    }
}

TEST_F(ConsentSessionTest, OutsideTheEeaNoFormIsShownAndTheDefaultsHold) {
    ASSERT_EQ(Run({{"region", "other"}}, 900), 0) << Slurp(dir / "out.txt");
    EXPECT_LT(RealTimeOf("consent.jsonl", "form_show"), 0);
    // The consent information is still fetched outside the EEA; only the form is left out.
    EXPECT_GT(RealTimeOf("consent.jsonl", "updated"), 0);
    const auto npa = Npa();
    ASSERT_FALSE(npa.empty());
    for (const std::string& v : npa) EXPECT_EQ(v, "0");
    EXPECT_EQ(PersonalizedAdsReport(), "True");
}

TEST_F(ConsentSessionTest, AFormNeverAnsweredTimesOutAfterTenSecondsAndTheNetworksStart) {
    // More frames than the 900 of the other tests, because the session has to outlast the
    // ten-second limit and still request ads afterwards.
    ASSERT_EQ(Run({{"region", "EEA"}, {"answer", "never"}}, 1500), 0) << Slurp(dir / "out.txt");
    const double formAt = RealTimeOf("consent.jsonl", "updated");
    ASSERT_GT(formAt, 0);
    const std::string log = Slurp(dir / "data" / "monetization.log");
    EXPECT_NE(log.find("Consent Timeout : Failed to get consent info within 10 seconds."), std::string::npos) << log;
    const double primaryInit = RealTimeOf("ads_primary.jsonl", "init");
    // The limit is measured from the "updated" line: if that came at 1.0, the network would have
    // to start after 11.0 and before 17.0.
    EXPECT_GT(primaryInit, formAt + 10.0) << "the networks wait for the limit";
    EXPECT_LT(primaryInit, formAt + 16.0) << "and start once it has passed";
    const auto npa = Npa();
    ASSERT_FALSE(npa.empty());
    EXPECT_EQ(npa.front(), "1") << "a timeout is not consent";
}

TEST_F(ConsentSessionTest, StartingOfflineWaitsBehindThePanelUntilTheConnectionComes) {
    // The session starts offline, and this single replay line brings the connection at 8.0 on the
    // "rt" scale of the journals.
    std::ofstream(dir / "replay.jsonl") << R"({"rt": 8.0, "type": "online"})" << "\n";
    ASSERT_EQ(Run({{"region", "other"}}, 900, "--offline --replay '" + (dir / "replay.jsonl").string() + "'"), 0)
        << Slurp(dir / "out.txt");
    // This is the "update" event, distinct from "updated" in the tests above. The lower bound
    // leaves 0.05 below the 8.0 of the replay for rounding, the upper one 1.2 for the program to
    // notice the connection.
    const double update = RealTimeOf("consent.jsonl", "update");
    EXPECT_GT(update, 7.95) << "no consent before the connection";
    EXPECT_LT(update, 9.2) << "and within about a second of it";
    int shown = 0, hidden = 0;
    for (const json& l : Journal("insights_events.jsonl")) {
        const std::string payload = l.value("payload", "");
        // Each condition adds 0 or 1, and both words must be in the same payload. Exactly one of
        // each is expected, so a panel that flickers or is reported twice fails too.
        shown += payload.find("InternetPopup") != std::string::npos && payload.find("Show") != std::string::npos;
        hidden += payload.find("InternetPopup") != std::string::npos && payload.find("Hide") != std::string::npos;
    }
    EXPECT_EQ(shown, 1) << "the panel while offline";
    EXPECT_EQ(hidden, 1) << "and gone once online";
}

}  // namespace
