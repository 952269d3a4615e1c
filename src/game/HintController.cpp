/*
 * Shows and hides the level's hint object on the two hint events, and reports each show request to
 * analytics. The flag isHintShowing keeps repeated events from switching the object twice.
 */
#include "src/game/HintController.h"

#include <string>

#include "src/analytics/AnalyticsManager.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"
#include "src/game/HintIndicationScript.h"

void HintController::OnEnable() {
    Delegates::OnHintShown.Subscribe(this, &HintController::ShowHint);
    Delegates::OnHintHide.Subscribe(this, &HintController::HideHint);
    if (HintIndicationScript* hint = hintObject.Get()) hint->gameObject()->SetActive(false);
}

void HintController::OnDisable() {
    Delegates::OnHintShown.Unsubscribe(this, &HintController::ShowHint);
    Delegates::OnHintHide.Unsubscribe(this, &HintController::HideHint);
}

void HintController::ShowHint() {
    // Reported before the early return, so a request made while the hint is already visible counts
    // too.
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData,
                                        {"Level" + std::to_string(GameManager::currentLevelIndex), "Hint_Used"});
    if (isHintShowing) return;
    if (HintIndicationScript* hint = hintObject.Get()) {
        hint->gameObject()->SetActive(true);
        // Set only when a hint object exists; in a level without one HideHint then returns at
        // once.
        isHintShowing = true;
    }
}

void HintController::HideHint() {
    if (!isHintShowing) return;
    if (HintIndicationScript* hint = hintObject.Get()) {
        hint->StopHintFollowing();
        hint->gameObject()->SetActive(false);
        isHintShowing = false;
    }
}
