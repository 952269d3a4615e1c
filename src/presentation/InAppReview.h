#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

namespace Review {
class ReviewManager;
}

// Asks the store to show its in-app review sheet and reports a completed review flow. The
// store alone decides whether the sheet appears; a completed flow does not tell whether the
// player left a review.
class InAppReview : public Engine::Component {
public:
    // The component of the gameplay scene; set when it is created.
    static inline Engine::Handle<InAppReview> Instance;

    // Starts a request; returns at once. Failures end it silently.
    void ShowInGameRating();

    void Awake() override;

private:
    Engine::Coroutine RequestAppReview();

    // A new manager for every request.
    std::shared_ptr<Review::ReviewManager> _reviewManager;
};
