#include "kits/review/ReviewOperation.h"

namespace Review {

void ReviewOperation::OnCompleted(std::function<void(const ReviewOperation&)> callback) {
    if (!callback) return;
    if (m_done) {
        callback(*this);
        return;
    }
    m_callbacks.push_back(std::move(callback));
}

void ReviewOperation::Complete(ReviewErrorCode error, std::shared_ptr<const ReviewInfo> result) {
    if (m_done) return;
    m_done = true;
    m_error = error;
    m_result = std::move(result);
    // A callback may add another; take the list first so each runs exactly once.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto& cb : callbacks) cb(*this);
}

}  // namespace Review
