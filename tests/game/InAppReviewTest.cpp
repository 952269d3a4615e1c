// The store-review request: a completed flow is reported once to each receiver; any error
// code ends the request silently.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "kits/analytics/BackendService.h"
#include "kits/analytics/InsightsService.h"
#include "kits/review/ReviewKit.h"
#include "src/presentation/InAppReview.h"
#include "tests/support/EngineTest.h"

namespace fs = std::filesystem;
using namespace Engine;
using Review::ReviewErrorCode;
using Review::ReviewKit;

namespace {

// Each test calls ShowInGameRating on the component made in SetUp and steps frames by hand, so
// that request, sheet and report can be checked at separate moments. One Frame after the call the
// sheet is up, and one Frame after the sheet closes the report is out. The kit, both analytics
// services and the data path are static state, so SetUp puts them in a known condition before the
// component exists.
class InAppReviewTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and a random number give each run its own folder, so test processes
        // running side by side do not share an event file.
        dataDir = fs::temp_directory_path() /
                  ("sw_review_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        ReviewKit::ResetToDefaults();
        ReviewKit::SetAutoDismissSeconds(-1);
        Analytics::InsightsService::ClearSent();
        Analytics::BackendService::ClearLogged();
        review = GameObject::Create("InAppReview")->AddComponent<InAppReview>();
        Frame();
    }
    void TearDown() override {
        EngineTest::TearDown();
        ReviewKit::ResetToDefaults();
        PlatformDefaults::Reset();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        fs::remove_all(dataDir, ec);
    }
    // Adds up both receivers, so one finished flow counts as 2: one event in each.
    static int Reports() {
        return int(Analytics::InsightsService::Sent().size() + Analytics::BackendService::Logged().size());
    }

    fs::path dataDir;
    InAppReview* review = nullptr;
};

TEST_F(InAppReviewTest, ACompletedFlowIsReportedOnceWhetherOrNotThePlayerReviewed) {
    EXPECT_EQ(InAppReview::Instance.Get(), review);
    for (bool submit : {true, false}) {
        SCOPED_TRACE(submit ? "submitted" : "dismissed");
        // Both passes share one component, so without this clearing the second pass would find two
        // events per receiver where it expects one.
        ReviewKit::ResetToDefaults();
        ReviewKit::SetAutoDismissSeconds(-1);
        Analytics::InsightsService::ClearSent();
        Analytics::BackendService::ClearLogged();

        review->ShowInGameRating();
        EXPECT_FALSE(ReviewKit::Sheet().visible());
        Frame();  // the review information arrives and the flow is launched
        ASSERT_TRUE(ReviewKit::Sheet().visible());
        // 120 frames are two seconds, longer than the default 1.5 s, so only the -1 set above
        // keeps the sheet open here.
        Frame(120);
        EXPECT_EQ(Reports(), 0);

        if (submit) {
            ReviewKit::Sheet().SetStars(5);
            ReviewKit::Sheet().Submit();
        } else {
            ReviewKit::Sheet().Dismiss();
        }
        EXPECT_EQ(Reports(), 0);
        Frame();
        ASSERT_EQ(Analytics::InsightsService::Sent().size(), 1u);
        EXPECT_EQ(Analytics::InsightsService::Sent()[0].name, "Extras");
        EXPECT_EQ(Analytics::InsightsService::Sent()[0].payload, "\"Rate_Successful\"");
        ASSERT_EQ(Analytics::BackendService::Logged().size(), 1u);
        EXPECT_EQ(Analytics::BackendService::Logged()[0].name, "InAppReview");
        // Five more seconds would bring out a repeated report.
        Frame(300);
        EXPECT_EQ(Reports(), 2);
    }

    // The back end's event is in its file, one JSON line per event.
    std::ifstream in(dataDir / "backend_events.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_NE(line.find("\"event\":\"InAppReview\""), std::string::npos) << line;
        ++lines;
    }
    // ClearLogged empties the list in memory but not the file, so the lines of both passes are
    // still there.
    EXPECT_EQ(lines, 2);
}

TEST_F(InAppReviewTest, AnyErrorCodeEndsTheRequestSilently) {
    for (ReviewErrorCode code :
         {ReviewErrorCode::StoreNotFound, ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::ErrorLaunchingFlow}) {
        SCOPED_TRACE(Review::ToString(code));
        // Cleared in each pass, so that the check for no log output concerns this error code
        // alone.
        Debug::ClearCaptured();
        ReviewKit::ForceError(code);
        review->ShowInGameRating();
        Frame(5);
        EXPECT_FALSE(ReviewKit::Sheet().visible());
        EXPECT_EQ(ReviewKit::PendingCount(), 0);
        EXPECT_EQ(Reports(), 0);
        EXPECT_TRUE(Debug::Captured().empty());
    }
}

TEST_F(InAppReviewTest, HeadlessTheSheetClosesByItselfAndTheFlowIsReported) {
    ReviewKit::ResetToDefaults();  // headless defaults: the sheet closes after 1.5 s
    review->ShowInGameRating();
    Frame();
    EXPECT_TRUE(ReviewKit::Sheet().visible());
    // 90 frames at 60 a second are exactly the 1.5 s; the sheet is gone by then, but the report
    // still waits for the next Frame.
    Frame(90);
    EXPECT_FALSE(ReviewKit::Sheet().visible());
    EXPECT_EQ(Reports(), 0);
    Frame();
    EXPECT_EQ(Reports(), 2);
}

TEST_F(InAppReviewTest, AComponentDestroyedDuringTheFlowReportsNothing) {
    review->ShowInGameRating();
    Frame();
    ASSERT_TRUE(ReviewKit::Sheet().visible());
    // The sheet outlives the component, so its dismissal below completes a flow whose requester is
    // gone.
    Object::Destroy(review->gameObject());
    Frame();
    EXPECT_FALSE(InAppReview::Instance);
    ReviewKit::Sheet().Dismiss();
    Frame(3);
    EXPECT_EQ(Reports(), 0);
}

}  // namespace
