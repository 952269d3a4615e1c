#pragma once
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Component.h"

// For scene buttons: asks for a rewarded ad with the placement set on the object and raises
// OnRewardComplete once when that ad grants its reward. No readiness check: without a loaded
// ad nothing is shown, and offline the ads manager shows its no-connection toast.
class RewardedAdAdapter : public Engine::Component {
public:
    std::string PlacementName;
    // Bound on the scene object; raised once per granted reward of this component's request.
    Engine::Action<> OnRewardComplete;

    void CallRewardedAd();

private:
    void RaiseReward();
};
