#include "src/ads/RewardedAdAdapter.h"

#include "src/ads/AdsManager.h"

void RewardedAdAdapter::CallRewardedAd() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) return;
    // An (object, method) callback: if this component is gone when the reward comes, the
    // reward is skipped rather than run through a destroyed object.
    Engine::Action<> reward;
    reward.Subscribe(this, &RewardedAdAdapter::RaiseReward);
    ads->ShowRewarded(reward, PlacementName);
}

void RewardedAdAdapter::RaiseReward() { OnRewardComplete.Invoke(); }
