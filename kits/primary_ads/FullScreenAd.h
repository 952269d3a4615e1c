#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kits/ad_screen/SdkEvent.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"

namespace PrimaryAds {
namespace detail {
struct FullScreenState;
}

// What the three full-screen formats share (InterstitialAd, RewardedAd, AppOpenAd). An ad
// object comes from its format's Load and can be shown once. Showing covers the whole
// screen with the ad (format, network and unit), blocks every touch behind it and sends the
// app to the background until it closes; its close button appears after the profile's
// "close_button_after" seconds (a rewarded ad's only once its reward is granted), and
// headless the profile may close it by itself. On show: opened, impression and paid, in this
// order; on close: closed. A show that cannot happen (not loaded, shown already, another
// full-screen ad up, or the profile's show failure) raises OnAdFullScreenContentFailed
// instead, and nothing else.
//
// Destroy (or dropping the last owner) stops every event; an ad on screen is destroyed only
// once it has closed, and still raises its closed event, so the game always learns that the
// screen is its own again. Main thread; events as PrimaryAdsSdk.h says.
class FullScreenAd {
public:
    explicit FullScreenAd(std::shared_ptr<detail::FullScreenState> state);  // made by Load
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Loaded, not shown yet, not destroyed, and no other full-screen ad is up.
    bool CanShowAd() const;
    void Destroy();
    bool IsDestroyed() const;
    const std::string& GetAdUnitID() const;

protected:
    void ShowAd(std::function<void(Reward)> onUserEarnedReward);
    std::shared_ptr<detail::FullScreenState> m_state;

public:
    AdKit::SdkEvent<AdValue>& OnAdPaid;
    AdKit::SdkEvent<>& OnAdImpressionRecorded;
    AdKit::SdkEvent<>& OnAdFullScreenContentOpened;
    AdKit::SdkEvent<>& OnAdFullScreenContentClosed;
    AdKit::SdkEvent<AdError>& OnAdFullScreenContentFailed;
};

}  // namespace PrimaryAds
