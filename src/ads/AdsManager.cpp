#include "src/ads/AdsManager.h"

#include "src/ads/AdConstants.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/platform/MobileToast.h"

void AdsManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void AdsManager::ShowInterstitial(const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    m_pendingReward.Clear();
    m_hasPendingReward = false;
    // No network has an interstitial loaded: nothing is shown.
}

void AdsManager::ShowRewarded(Engine::Action<> UserReward, const std::string& placementName) {
    if (!AdConstants::InternetAvailable()) {
        MobileToast::Show("Sorry, No Internet Connection!", true);
        return;
    }
    m_pendingReward = std::move(UserReward);
    m_hasPendingReward = true;
    AnalyticsManager::PlacementName = placementName;
    // No network has a rewarded ad loaded: nothing is shown and the reward stays pending.
}

void AdsManager::ShowBanner() { BannerStatus = true; }

void AdsManager::ShowMREC() { MrecStatus = true; }

void AdsManager::HideMREC() { MrecStatus = false; }

bool AdsManager::HasRewarded() const { return false; }

void AdsManager::InvokeReward() {
    if (m_hasPendingReward) {
        Engine::Action<> reward = std::move(m_pendingReward);
        m_pendingReward.Clear();
        m_hasPendingReward = false;
        reward.Invoke();
    }
}
