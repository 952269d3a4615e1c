#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kits/primary_ads/FullScreenAd.h"

namespace PrimaryAds {

// A full-screen ad that grants a reward once it has run: it counts down the profile's
// "reward_after" seconds, then calls `onUserEarnedReward` (on the kit's thread, or through the
// relay) and journals "reward"; only then does its close button appear.
// See FullScreenAd.h for showing, closing and events.
class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;

    // Main thread. Loads one ad of the unit with the request's extras; after the profile's
    // latency `callback` gets the ad, or no ad and the error (on the kit's thread, or through
    // the relay). Offline the load fails with NetworkError, an empty unit with InvalidRequest,
    // an unfilled one with NoFill.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

    void Show(std::function<void(Reward)> onUserEarnedReward);

    using FullScreenAd::FullScreenAd;
};

}  // namespace PrimaryAds
