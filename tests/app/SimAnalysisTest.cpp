/*
 * Writes small session folders by hand and checks what the analyser makes of them: counts,
 * revenue, gaps, broken guarantees and the final report. Helpers append journal lines to the
 * fixture's temporary folder, Result adds the end state, and Sim::AnalyseSession then reads the
 * folder as a whole, so all the files must be in place before it is called. The later tests feed
 * number series to the bootstrap statistics and send analysed records through WriteOutputs and
 * ReadSessions. Times in the journals are game seconds, and most cases build on the same clean
 * start.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/sim/SessionAnalysis.h"
#include "app/sim/SimReport.h"

namespace {

namespace fs = std::filesystem;

// A session folder written by hand: the journals as the ad kits and the player's trace
// write them, and the game's state at the end.
class SimAnalysisTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time apart. The folder is
    // wiped first because the table test calls this again for each of its cases.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sw-sim-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Lines are appended, so a test can add events to the trace that CleanStart already wrote. An
    // empty list still creates the file, which leaves an empty journal.
    void Write(const std::string& file, const std::vector<std::string>& lines) {
        std::ofstream out(dir / file, std::ios::app);
        for (const auto& l : lines) out << l << '\n';
    }
    // Replaces any earlier result. The game time is fixed at 300, which is where the lost-progress
    // case expects its violation to be placed.
    void Result(int saved, int completed) {
        std::ofstream(dir / "result.json") << R"({"savedLevel": )" << saved << R"(, "maxCompleted": )" << completed
                                           << R"(, "wins": 3, "gameTime": 300, "returning": false})";
    }
    // A clean start: level 1 with an interval of 20 s, a 20 s cool-down from t = 5.
    void CleanStart() {
        // Ads before t = 25 fall inside the cool-down, and later interstitials must keep the 20 s
        // interval. A show at 20 is therefore too early, while one at 30 is fine.
        Write("sim_trace.jsonl", {R"({"t":0,"rt":0,"frame":0,"event":"level","level":1,"interval":20})",
                                  R"({"t":5,"rt":5,"frame":300,"event":"cooldown_start","seconds":20})",
                                  R"({"t":25,"rt":25,"frame":1500,"event":"cooldown_end"})"});
    }
    // Keeps the reported order and any duplicates, so comparing with a list of one name also
    // proves that nothing else was reported.
    std::vector<std::string> Invariants(const Sim::SessionRecord& r) {
        std::vector<std::string> out;
        for (const auto& v : r.violations) out.push_back(v.invariant);
        return out;
    }
    // Builds one journal line with real time equal to game time. The extra text is spliced in
    // before the closing brace, so it must start with its own comma.
    static std::string Ad(double t, int frame, const char* event, const char* format, const char* extra = "") {
        return "{\"t\":" + std::to_string(t) + ",\"rt\":" + std::to_string(t) + ",\"frame\":" + std::to_string(frame) +
               ",\"event\":\"" + event + "\",\"format\":\"" + format + "\",\"unit\":\"u\"" + extra + "}";
    }
    fs::path dir;
};

TEST_F(SimAnalysisTest, ACleanSessionCountsItsAdsRevenueAndGaps) {
    CleanStart();
    // The two shows are 55 - 30 = 25 s apart, which is above the interval of 20 s and gives the
    // single gap expected below. The paid event carries 12500 micros, which is 0.0125 in whole
    // currency units.
    Write("ads_mediation.jsonl", {Ad(30, 1800, "show", "Interstitial"), Ad(30, 1800, "paid", "Interstitial", R"(,"micros":12500,"currency":"USD")"),
                                  Ad(30, 1801, "closed", "Interstitial"), Ad(55, 3300, "show", "Interstitial")});
    // The second journal adds other formats, so the totals below have to combine both files, while
    // adsByNetwork keeps the journal's name in front of the format.
    Write("ads_primary.jsonl", {Ad(80, 4800, "show", "Rewarded"), Ad(80, 4801, "reward", "Rewarded"),
                                Ad(80, 4802, "closed", "Rewarded"), Ad(81, 4860, "banner_show", "Banner")});
    Result(4, 3);
    const Sim::SessionRecord r = Sim::AnalyseSession(dir.string(), 7, "ok");
    EXPECT_TRUE(r.violations.empty()) << r.ToJson().dump();
    EXPECT_EQ(r.metrics["ads"]["Interstitial"], 2);
    EXPECT_EQ(r.metrics["ads"]["Rewarded"], 1);
    EXPECT_EQ(r.metrics["ads"]["Banner"], 1);
    EXPECT_EQ(r.metrics["adsByNetwork"]["mediation.Interstitial"], 2);
    EXPECT_DOUBLE_EQ(r.metrics["revenue"].get<double>(), 0.0125);
    EXPECT_EQ(r.metrics["rewardsGranted"], 1);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(r.interstitialGaps.size(), 1u);
    EXPECT_DOUBLE_EQ(r.interstitialGaps[0], 25);
}

// Each broken guarantee is found, named and placed at the game time of the offending event.
TEST_F(SimAnalysisTest, EachBrokenGuaranteeIsReported) {
    // One row holds the lines of both journals, the end state, and the one invariant and game time
    // that the analyser must report.
    struct Case {
        const char* name;
        std::vector<std::string> mediation, primary;
        int saved, completed;
        const char* invariant;
        double t;
    };
    // Each row breaks one rule and keeps the others. The second interstitial comes 45 - 30 = 15 s
    // after the first, the one after a rewarded ad 3 s after it, and the app-open 2 s after an
    // interstitial. The last row has saved level 3 although level 5 was completed.
    const std::vector<Case> cases = {
        {"before the cool-down", {Ad(20, 1200, "show", "Interstitial")}, {}, 2, 1, "cooldown", 20},
        {"inside the interval", {Ad(30, 1800, "show", "Interstitial"), Ad(45, 2700, "show", "Interstitial")}, {}, 2, 1, "interval", 45},
        {"after a rewarded ad", {Ad(30, 1800, "show", "Rewarded"), Ad(33, 1980, "show", "Interstitial")}, {}, 2, 1, "interval", 33},
        {"app-open too soon", {Ad(30, 1800, "show", "Interstitial")}, {Ad(32, 1920, "show", "AppOpen")}, 2, 1, "appopen_delay", 32},
        {"a reward with no ad", {}, {Ad(40, 2400, "reward", "Rewarded")}, 2, 1, "reward", 40},
        {"two rewards for one ad", {}, {Ad(40, 2400, "show", "Rewarded"), Ad(40, 2401, "reward", "Rewarded"), Ad(40, 2402, "reward", "Rewarded")}, 2, 1, "reward", 40},
        {"banner left up under an app-open", {}, {Ad(10, 600, "banner_show", "Banner"), Ad(60, 3600, "show", "AppOpen"), Ad(60, 3700, "closed", "AppOpen")}, 2, 1, "banner_resume", 60},
        {"banner not resumed", {}, {Ad(10, 600, "banner_show", "Banner"), Ad(60, 3600, "banner_hide", "Banner"), Ad(60, 3600, "show", "AppOpen"), Ad(60, 3700, "closed", "AppOpen")}, 2, 1, "banner_resume", 60},
        {"progress lost", {}, {}, 3, 5, "progress", 300},
    };
    for (const Case& c : cases) {
        // The test framework runs SetUp once per test, not per row. Without this call the appended
        // journals of earlier rows would leak into the next one.
        SetUp();
        CleanStart();
        Write("ads_mediation.jsonl", c.mediation);
        Write("ads_primary.jsonl", c.primary);
        Result(c.saved, c.completed);
        const Sim::SessionRecord r = Sim::AnalyseSession(dir.string(), 1, "ok");
        // The whole list is compared, so a second violation fails the row too. Stopping here also
        // protects the access to the first violation below.
        ASSERT_EQ(Invariants(r), std::vector<std::string>{c.invariant}) << c.name << ": " << r.ToJson().dump();
        EXPECT_DOUBLE_EQ(r.violations[0].t, c.t) << c.name;
    }
}

TEST_F(SimAnalysisTest, AnAppOpenThatHidesAndResumesTheBannerKeepsTheGuarantee) {
    CleanStart();
    // The hide, the ad and the resumed banner share t = 60. Only the frames show their order:
    // hidden at 3600, closed at 3700, shown again at 3701.
    Write("ads_primary.jsonl", {Ad(10, 600, "banner_show", "Banner"), Ad(60, 3600, "banner_hide", "Banner"), Ad(60, 3600, "show", "AppOpen"),
                                Ad(60, 3700, "closed", "AppOpen"), Ad(60, 3701, "banner_show", "Banner")});
    Result(2, 1);
    EXPECT_TRUE(Sim::AnalyseSession(dir.string(), 1, "ok").violations.empty());
}

// The no-internet panel keeps the banners hidden while the phone is offline: an app-open ad
// that closes then owes no resumed banner.
TEST_F(SimAnalysisTest, BannersStayingHiddenWhileOfflineAfterAnAppOpenAreNoFault) {
    CleanStart();
    Write("ads_primary.jsonl", {Ad(10, 600, "banner_show", "Banner"), Ad(60, 3600, "banner_hide", "Banner"), Ad(60, 3600, "show", "AppOpen"),
                                Ad(60, 3700, "closed", "AppOpen")});
    // Frame 3650 puts the loss of connection between the ad's show at 3600 and its close at 3700.
    // Apart from this line the events match the "banner not resumed" row, which does report a
    // violation.
    Write("sim_trace.jsonl", {R"({"t":60,"rt":61,"frame":3650,"event":"offline"})"});
    Result(2, 1);
    EXPECT_TRUE(Sim::AnalyseSession(dir.string(), 1, "ok").violations.empty());
}

TEST_F(SimAnalysisTest, ASessionWithoutItsResultIsMissingNotClean) {
    // The folder is empty here. An exit of "ok" is not believed without a result and becomes
    // "missing", but a crash reason is kept because it says more.
    EXPECT_EQ(Sim::AnalyseSession(dir.string(), 3, "ok").exit, "missing");
    EXPECT_EQ(Sim::AnalyseSession(dir.string(), 3, "crash:SEGV").exit, "crash:SEGV");
}

TEST(SimStatsTest, BootstrapIntervalsHoldTheirMeanAndTellEqualFromDifferent) {
    std::vector<double> a, b, c;
    // The first two series are equal and hold 0 to 9 twenty times, so their mean is 4.5. The third
    // is the same series moved up by 3.
    for (int i = 0; i < 200; ++i) {
        a.push_back(i % 10);
        b.push_back(i % 10);
        c.push_back(i % 10 + 3);
    }
    const Sim::Interval m = Sim::BootstrapMean(a, 500, 1);
    EXPECT_DOUBLE_EQ(m.mean, 4.5);
    EXPECT_LT(m.low, 4.5);
    EXPECT_GT(m.high, 4.5);
    // Equal samples have a true difference of 0, so the interval must lie on both sides of it.
    const Sim::Interval same = Sim::BootstrapDifference(a, b, 500, 2);
    EXPECT_LT(same.low, 0);
    EXPECT_GT(same.high, 0);
    // The difference is the second series minus the first, here 7.5 - 4.5 = 3, and its lower bound
    // has to stay well clear of zero.
    const Sim::Interval shifted = Sim::BootstrapDifference(a, c, 500, 3);
    EXPECT_DOUBLE_EQ(shifted.mean, 3);
    EXPECT_GT(shifted.low, 2);
}

TEST_F(SimAnalysisTest, OutputsRoundTripAndTheReportHasItsFourCharts) {
    CleanStart();
    Write("ads_mediation.jsonl", {Ad(30, 1800, "show", "Interstitial"), Ad(55, 3300, "show", "Interstitial")});
    Result(4, 3);
    // The same folder is analysed twice with different indexes and exits, so the records can be
    // told apart after they are read back.
    std::vector<Sim::SessionRecord> sessions = {Sim::AnalyseSession(dir.string(), 0, "ok"),
                                                Sim::AnalyseSession(dir.string(), 1, "timeout")};
    const fs::path out = dir / "out";
    std::string error;
    ASSERT_TRUE(Sim::WriteOutputs(out.string(), sessions, {{"players", "test"}}, error)) << error;
    const auto back = Sim::ReadSessions((out / "sessions.jsonl").string());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].exit, "timeout");
    EXPECT_EQ(back[0].interstitialGaps, sessions[0].interstitialGaps);
    std::ifstream in(out / "report.html");
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t svgs = 0;
    // Each search starts one character after the last match. Starting at the match itself would
    // find it again for ever.
    for (size_t p = html.find("<svg"); p != std::string::npos; p = html.find("<svg", p + 1)) ++svgs;
    EXPECT_EQ(svgs, 4u);
    EXPECT_NE(html.find("interval 20 s"), std::string::npos);
}

}  // namespace
