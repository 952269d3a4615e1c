#include "src/ads/RewardAdLoading.h"

#include "kits/tween/LoopType.h"
#include "kits/tween/RotateMode.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/Tween.h"
#include "kits/tween/Tweener.h"
#include "src/ads/AdsManager.h"

void RewardAdLoading::Awake() {
    instance = this;
    // The slots hold a safe handle, not this object: a veil destroyed later is skipped.
    Engine::Handle<RewardAdLoading> self = this;
    AdsManager::OnFullScreenAdShown = [self] {
        if (RewardAdLoading* veil = self.Get()) veil->ShowLoadingScreen();
    };
    AdsManager::OnFullScreenAdHide = [self] {
        if (RewardAdLoading* veil = self.Get()) veil->HideLoadingScreen();
    };
}

void RewardAdLoading::ShowLoadingScreen() {
    if (Engine::GameObject* circle = rotatingCircle.Get()) {
        // An absolute target of -1 degree: each two-second loop turns the circle by the
        // difference to where it started, on unscaled time so a paused game keeps it turning.
        Tween::DOLocalRotate(circle, Engine::Vector3(0, 0, -1), 2.0f, Tween::RotateMode::FastBeyond360)
            ->SetLoops(-1, Tween::LoopType::Incremental)
            ->SetUpdate(true);
    }
    if (Engine::GameObject* panel = rewardLoadingPanel.Get()) panel->SetActive(true);
    StartCoroutine(HidePanel());
}

void RewardAdLoading::HideLoadingScreen() {
    if (Engine::GameObject* circle = rotatingCircle.Get()) Tween::Kill(circle, false);
    if (Engine::GameObject* panel = rewardLoadingPanel.Get()) panel->SetActive(false);
}

Engine::Coroutine RewardAdLoading::HidePanel() {
    co_await Engine::WaitForSeconds(0.5f);
    if (Engine::GameObject* panel = rewardLoadingPanel.Get()) panel->SetActive(false);
}
