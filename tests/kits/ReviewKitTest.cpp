// The store-review stand-in: operations complete on a later frame, the sheet waits for the
// player (or closes by itself headless), forced errors fail the stage they belong to.
#include <cstdlib>
#include <memory>

#include "kits/review/ReviewKit.h"
#include "kits/review/ReviewManager.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using namespace Review;

namespace {

// The kit's state is static and outlives a single test, so it is put back to defaults both before
// and after each one.
class ReviewKitTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The variable must go first because ResetToDefaults reads it; in the other order, an
        // error set in the developer's shell would stay in force.
        unsetenv(ReviewKit::kForceErrorEnv);
        ReviewKit::ResetToDefaults();
        Frame();  // frame 0: the clock is running
    }
    void TearDown() override {
        unsetenv(ReviewKit::kForceErrorEnv);
        ReviewKit::ResetToDefaults();
        EngineTest::TearDown();
    }
    ReviewManager manager;
};

// Follows one review from request to submission, stepping frame by frame to pin down when each
// operation may report that it is done.
TEST_F(ReviewKitTest, TheFlowWaitsForThePlayerAndCompletesTheFrameAfterTheSheetCloses) {
    ReviewKit::SetAutoDismissSeconds(-1);  // a window: only the player closes the sheet
    auto request = manager.RequestReviewFlow();
    int relayed = 0;
    request->OnCompleted([&](const ReviewOperation& op) {
        ++relayed;
        EXPECT_EQ(op.Error(), ReviewErrorCode::NoError);
    });
    EXPECT_FALSE(request->IsDone());
    Frame();
    ASSERT_TRUE(request->IsDone());
    // The count shows that the callback ran during that frame, and once.
    EXPECT_EQ(relayed, 1);
    ASSERT_NE(request->GetResult(), nullptr);

    auto launch = manager.LaunchReviewFlow(request->GetResult());
    ReviewSheet& sheet = ReviewKit::Sheet();
    EXPECT_TRUE(sheet.visible());
    EXPECT_EQ(sheet.stars(), 0);
    // 600 frames are 10 seconds at the test's frame step, well past the 1.5 seconds after which
    // the sheet closes by itself by default.
    Frame(600);
    EXPECT_TRUE(sheet.visible());
    EXPECT_FALSE(launch->IsDone());

    EXPECT_FALSE(sheet.Submit());  // no star picked yet
    // Six stars are out of range and are refused; the accepted 4 is what must turn up in the
    // submitted reviews.
    EXPECT_FALSE(sheet.SetStars(6));
    EXPECT_TRUE(sheet.SetStars(4));
    EXPECT_TRUE(sheet.Submit());
    EXPECT_FALSE(sheet.visible());
    EXPECT_FALSE(launch->IsDone());  // never inside the player's tap
    Frame();
    ASSERT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
    // A launch has no result object even when it succeeds, so callers must look at Error() and not
    // at GetResult().
    EXPECT_EQ(launch->GetResult(), nullptr);
    EXPECT_EQ(ReviewKit::SubmittedReviews(), std::vector<int>{4});

    // A callback added after completion runs at once, and only once.
    int late = 0;
    launch->OnCompleted([&](const ReviewOperation&) { ++late; });
    Frame();
    EXPECT_EQ(late, 1);

    // Having reviewed, the player is not asked again; the caller sees the same success.
    auto again = manager.RequestReviewFlow();
    Frame();
    auto secondLaunch = manager.LaunchReviewFlow(again->GetResult());
    EXPECT_FALSE(sheet.visible());
    Frame();
    EXPECT_TRUE(secondLaunch->IsDone());
    EXPECT_EQ(secondLaunch->Error(), ReviewErrorCode::NoError);
    // Finished operations have to leave the kit's list, or they would pile up over a session.
    EXPECT_EQ(ReviewKit::PendingCount(), 0);
}

// SetAutoDismissSeconds isn't called, so the default delay from SetUp's reset applies.
TEST_F(ReviewKitTest, HeadlessTheSheetClosesByItselfInRealTimeEvenWhenTheGameIsPaused) {
    auto request = manager.RequestReviewFlow();
    Frame();
    // A scale of 0 stops game time. A countdown based on it would never end and the launch would
    // hang for as long as the game is paused.
    rt().SetTimeScale(0);
    auto launch = manager.LaunchReviewFlow(request->GetResult());
    // At 60 frames per second, 89 frames are about 1.483 seconds and the 90th reaches 1.5. The
    // sheet closes in that frame and the launch completes in the one after it.
    Frame(89);
    EXPECT_TRUE(ReviewKit::Sheet().visible());
    Frame();  // 1.5 s of real time
    EXPECT_FALSE(ReviewKit::Sheet().visible());
    EXPECT_FALSE(launch->IsDone());
    Frame();
    EXPECT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
    // Closing the sheet without a rating is a success for the caller, yet it must not be recorded
    // as a review.
    EXPECT_TRUE(ReviewKit::SubmittedReviews().empty());
    EXPECT_TRUE(Debug::CapturedContains("Review: sheet dismissed"));
}

// Each row gives the forced error and what the two stages should report. A row whose request fails
// ends there, so in the loop just the ErrorLaunchingFlow row goes on to a launch.
TEST_F(ReviewKitTest, AForcedErrorFailsTheStageItBelongsTo) {
    struct Case {
        ReviewErrorCode forced;
        ReviewErrorCode request;
        ReviewErrorCode launch;
    } cases[] = {
        {ReviewErrorCode::StoreNotFound, ReviewErrorCode::StoreNotFound, ReviewErrorCode::StoreNotFound},
        {ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError},
        {ReviewErrorCode::ErrorLaunchingFlow, ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.forced));
        ReviewKit::ForceError(c.forced);
        auto request = manager.RequestReviewFlow();
        Frame();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), c.request);
        // The ticket is null exactly when the request failed, so a caller may test either one.
        EXPECT_EQ(request->GetResult() == nullptr, c.request != ReviewErrorCode::NoError);
        if (c.request != ReviewErrorCode::NoError) continue;

        auto launch = manager.LaunchReviewFlow(request->GetResult());
        // The launch fails without showing the sheet, so the player isn't asked for a rating that
        // would go nowhere.
        EXPECT_FALSE(ReviewKit::Sheet().visible());
        Frame();
        ASSERT_TRUE(launch->IsDone());
        EXPECT_EQ(launch->Error(), c.launch);
    }

    // A request made before the store went missing does not launch either.
    ReviewKit::ForceError(ReviewErrorCode::NoError);
    auto request = manager.RequestReviewFlow();
    Frame();
    // The error is set between the two stages: the launch obeys the setting in force when it is
    // made, not the one under which its ticket was issued.
    ReviewKit::ForceError(ReviewErrorCode::StoreNotFound);
    auto launch = manager.LaunchReviewFlow(request->GetResult());
    Frame();
    EXPECT_EQ(launch->Error(), ReviewErrorCode::StoreNotFound);
    EXPECT_FALSE(ReviewKit::Sheet().visible());
}

TEST_F(ReviewKitTest, TheForcedErrorComesFromTextOrTheEnvironmentAndBadTextKeepsTheSetting) {
    EXPECT_TRUE(ReviewKit::ForceErrorFromText("StoreNotFound"));
    EXPECT_EQ(ReviewKit::forcedError(), ReviewErrorCode::StoreNotFound);
    // A number is accepted as well as a name, and 2 stands for ErrorLaunchingFlow.
    EXPECT_TRUE(ReviewKit::ForceErrorFromText("2"));
    EXPECT_EQ(ReviewKit::forcedError(), ReviewErrorCode::ErrorLaunchingFlow);
    // Refused are empty text, numbers outside the range, and a name in the wrong case. "12" shows
    // that the whole text counts, not just its first digit. The setting stays at the last good
    // value after each attempt.
    for (const char* bad : {"", "4", "-1", "storenotfound", "12"}) {
        EXPECT_FALSE(ReviewKit::ForceErrorFromText(bad)) << bad;
        EXPECT_EQ(ReviewKit::forcedError(), ReviewErrorCode::ErrorLaunchingFlow);
    }
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "Review: ignored the forced error 'storenotfound'"));

    setenv(ReviewKit::kForceErrorEnv, "ErrorRequestingFlow", 1);
    ReviewKit::ResetToDefaults();
    EXPECT_EQ(ReviewKit::forcedError(), ReviewErrorCode::ErrorRequestingFlow);
    // The last argument makes setenv replace the value set above. Here a bad value leads to
    // NoError instead of keeping ErrorRequestingFlow, because the reset starts again from the
    // defaults.
    setenv(ReviewKit::kForceErrorEnv, "often", 1);
    ReviewKit::ResetToDefaults();
    EXPECT_EQ(ReviewKit::forcedError(), ReviewErrorCode::NoError);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "Review: ignored SW_REVIEW_ERROR='often'"));
}

// A ticket is good for one launch. Null, used and invented tickets are all refused with the same
// error.
TEST_F(ReviewKitTest, ALaunchNeedsAFreshTicket) {
    ReviewKit::SetAutoDismissSeconds(-1);
    auto missing = manager.LaunchReviewFlow(nullptr);
    auto request = manager.RequestReviewFlow();
    Frame();
    // This launch uses up the ticket, so the next line, with the same one, must fail.
    auto first = manager.LaunchReviewFlow(request->GetResult());
    auto reused = manager.LaunchReviewFlow(request->GetResult());
    // The kit never issued this ticket, so a well-formed object isn't enough to open the sheet.
    auto forged = manager.LaunchReviewFlow(std::make_shared<ReviewInfo>(999));
    Frame();
    EXPECT_EQ(missing->Error(), ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(reused->Error(), ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(forged->Error(), ReviewErrorCode::ErrorLaunchingFlow);
    // The refused launches must leave the valid one waiting and its sheet open.
    EXPECT_FALSE(first->IsDone());
    EXPECT_TRUE(ReviewKit::Sheet().visible());

    // Two launches with their own tickets share the one sheet and complete together.
    auto other = manager.RequestReviewFlow();
    Frame();
    auto second = manager.LaunchReviewFlow(other->GetResult());
    ReviewKit::Sheet().Dismiss();
    Frame();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(first->Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(second->Error(), ReviewErrorCode::NoError);
}

TEST_F(ReviewKitTest, AReplacedWorldDropsItsOperationsAndTheKitKeepsWorking) {
    ReviewKit::SetAutoDismissSeconds(-1);
    auto request = manager.RequestReviewFlow();
    Frame();
    auto launch = manager.LaunchReviewFlow(request->GetResult());
    // The launch is still waiting for its sheet when the world is replaced.
    Runtime::Reset();
    auto fresh = manager.RequestReviewFlow();
    EXPECT_FALSE(ReviewKit::Sheet().visible());
    // The one pending operation is the new request; the old launch is no longer counted.
    EXPECT_EQ(ReviewKit::PendingCount(), 1);
    Frame();
    Frame();
    EXPECT_TRUE(fresh->IsDone());
    // The old handle can still be read, but its operation was dropped, not completed with an
    // error, so code waiting on it gets no answer.
    EXPECT_FALSE(launch->IsDone());
}

}  // namespace
