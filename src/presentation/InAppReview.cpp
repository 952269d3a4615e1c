/*
 * Runs a store review request as a coroutine in two steps: it asks for a review flow, then
 * launches that flow with the result. Each step is waited on until its operation reports done, and
 * an error in either one ends the sequence before the analytics calls.
 */
#include "src/presentation/InAppReview.h"

#include "kits/analytics/BackendService.h"
#include "kits/review/ReviewManager.h"
#include "src/analytics/AnalyticsManager.h"

// The component that woke last holds the handle.
void InAppReview::Awake() { Instance = this; }

void InAppReview::ShowInGameRating() { StartCoroutine(RequestAppReview()); }

Engine::Coroutine InAppReview::RequestAppReview() {
    _reviewManager = std::make_shared<Review::ReviewManager>();
    // Each sequence keeps its own manager and operations: a later request replaces the
    // field, not what this one waits on.
    const auto manager = _reviewManager;

    const auto requestFlowOperation = manager->RequestReviewFlow();
    auto requestDone = [requestFlowOperation] { return requestFlowOperation->IsDone(); };
    co_await Engine::WaitUntil(std::move(requestDone));
    if (requestFlowOperation->Error() != Review::ReviewErrorCode::NoError) co_return;

    // The result is read only here, after the request is done and its error has been ruled out.
    const auto launchFlowOperation = manager->LaunchReviewFlow(requestFlowOperation->GetResult());
    auto launchDone = [launchFlowOperation] { return launchFlowOperation->IsDone(); };
    co_await Engine::WaitUntil(std::move(launchDone));
    if (launchFlowOperation->Error() != Review::ReviewErrorCode::NoError) co_return;

    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Rate_Successful"});
    Analytics::BackendService::LogEvent("InAppReview");
}
