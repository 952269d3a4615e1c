#pragma once
#include <memory>

#include "kits/review/ReviewInfo.h"
#include "kits/review/ReviewOperation.h"

namespace Review {

// The game's access to the store's in-app review. Cheap to create: the store keeps the
// state (see ReviewKit). Main thread only.
class ReviewManager {
public:
    // Asks the store for review information; the operation's result is the ticket to launch
    // the flow with.
    std::shared_ptr<ReviewOperation> RequestReviewFlow();
    // Shows the review sheet for that ticket, if the store decides to. Completes with NoError
    // once the sheet has been dismissed, or soon when the store shows none: the outcome never
    // says whether the player left a review.
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<const ReviewInfo>& info);
};

}  // namespace Review
