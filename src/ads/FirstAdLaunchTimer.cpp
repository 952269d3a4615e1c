#include "src/ads/FirstAdLaunchTimer.h"

#include "engine/log/Debug.h"
#include "src/game/AppConstants.h"

void FirstAdLaunchTimer::Awake() { instance = this; }

void FirstAdLaunchTimer::StartTimer() {
    if (AppConstants::skipAdOnFirstLevel) {
        StartShowingAd = true;
        return;
    }
    if (isCooldownActive) return;
    StartShowingAd = false;
    AdsTimer = float(AppConstants::FirstAdLaunchTimer);
    Engine::Debug::Log("First Ad Timer Started");
    StartCoroutine(CoolDownAds());
    isCooldownActive = true;
}

Engine::Coroutine FirstAdLaunchTimer::CoolDownAds() {
    // The first test runs at once, so a cool-down of 0 seconds (or less) ends immediately.
    while (AdsTimer > 0.0f) {
        co_await Engine::WaitForSeconds(1.0f);
        AdsTimer -= 1.0f;
    }
    StartShowingAd = true;
}
