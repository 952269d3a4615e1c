#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "kits/review/ReviewErrorCode.h"
#include "kits/review/ReviewInfo.h"
#include "kits/review/ReviewOperation.h"
#include "kits/review/ReviewSheet.h"

namespace Review {

// The store side of the in-app review, simulated: it hands out review information, shows
// the review sheet and completes every operation on the main thread at its own step early
// in a later frame (before the frame's updates and timed sequences), so a caller that polls
// once a frame sees the outcome the frame after it was decided.
//
// How the store behaves:
// - A request for review information completes latencyFrames() frames later with a ticket.
// - A launch shows the sheet and completes with NoError the frame after the sheet closes
//   (submitted or dismissed alike). Once the player has submitted a review, the store shows
//   no sheet again and later launches complete after latencyFrames() with NoError. A launch
//   while the sheet is up joins it. A ticket that is missing or already used fails with
//   ErrorLaunchingFlow.
// - A forced error makes every operation fail where that code arises: StoreNotFound and
//   ErrorRequestingFlow fail the request, ErrorLaunchingFlow the launch.
//
// The forced error comes from ForceError (tests), ForceErrorFromText (the app's settings) or
// the environment variable SW_REVIEW_ERROR (a code's number or name), read at first use and
// by ResetToDefaults. Main thread only.
class ReviewKit {
public:
    static constexpr const char* kForceErrorEnv = "SW_REVIEW_ERROR";

    // NoError clears the forced error.
    static void ForceError(ReviewErrorCode code);
    static ReviewErrorCode forcedError();
    // Reads a code's number or name; bad text is logged and the current setting is kept.
    static bool ForceErrorFromText(std::string_view text);

    // Frames a request takes (at least 1).
    static void SetLatencyFrames(int frames);
    static int latencyFrames();

    // Seconds of real time after which the sheet closes by itself, as if dismissed: what a
    // headless run needs. A negative value leaves it to the player (the window sets that).
    static void SetAutoDismissSeconds(float seconds);
    static float autoDismissSeconds();

    static ReviewSheet& Sheet();
    // The star counts of the reviews submitted, oldest first.
    static const std::vector<int>& SubmittedReviews();
    // Operations started and not yet completed.
    static int PendingCount();

    // Back to a fresh store: no pending operation, no sheet, no review, the defaults, the
    // environment's forced error.
    static void ResetToDefaults();

private:
    friend class ReviewManager;
    friend class ReviewSheet;
    static std::shared_ptr<ReviewOperation> StartRequest();
    static std::shared_ptr<ReviewOperation> StartLaunch(const std::shared_ptr<const ReviewInfo>& info);
    static void OnSheetClosed(int submittedStars);
    static void EnsureHooked();
    static void Step();
};

}  // namespace Review
