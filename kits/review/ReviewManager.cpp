/*
 * Forwards both calls to ReviewKit's private start functions, which it reaches as a friend, and
 * keeps no state.
 */
#include "kits/review/ReviewManager.h"

#include "kits/review/ReviewKit.h"

namespace Review {

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() { return ReviewKit::StartRequest(); }

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const std::shared_ptr<const ReviewInfo>& info) {
    return ReviewKit::StartLaunch(info);
}

}  // namespace Review
