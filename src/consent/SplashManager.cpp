/*
 * Orders the start-up steps, going on without the ads manager or the callback if either is
 * missing.
 */
#include "src/consent/SplashManager.h"

#include "engine/storage/PlayerPrefs.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "src/ads/AdsManager.h"
#include "src/consent/SplashCallback.h"

void SplashManager::Start() {
    Engine::PlayerPrefs::SetInt("PrivacyPolicy", 1);
    OnPolicyAccepted();
    Analytics::GameAnalyticsService::Initialize();
}

void SplashManager::OnPolicyAccepted() {
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        // Set before the networks start, so an app-open ad that loads early already finds the
        // scene's choice.
        ads->SetAppOpenAutoShow(ShowAppopenOnLoad);
        ads->Initialize_AdNetworks();
    }
    if (SplashCallback* callback = Callback.Get()) callback->OnPolicyAccepted();
}
