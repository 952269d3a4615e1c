#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "kits/review/ReviewErrorCode.h"
#include "kits/review/ReviewInfo.h"

namespace Review {

// One pending request of the store-review service. It completes on the main thread, at the
// kit's step of a later frame (never inside the call that started it): poll IsDone once a
// frame, or have OnCompleted relay the outcome.
class ReviewOperation {
public:
    bool IsDone() const { return m_done; }
    // NoError until done.
    ReviewErrorCode Error() const { return m_error; }
    // The review information of a successful request; null for launches and failures.
    std::shared_ptr<const ReviewInfo> GetResult() const { return m_result; }

    // Called once, on the main thread, when the operation completes; at once if it already
    // has. Several callbacks run in the order they were added.
    void OnCompleted(std::function<void(const ReviewOperation&)> callback);

private:
    friend class ReviewKit;
    void Complete(ReviewErrorCode error, std::shared_ptr<const ReviewInfo> result);

    bool m_done = false;
    ReviewErrorCode m_error = ReviewErrorCode::NoError;
    std::shared_ptr<const ReviewInfo> m_result;
    std::vector<std::function<void(const ReviewOperation&)>> m_callbacks;
};

}  // namespace Review
