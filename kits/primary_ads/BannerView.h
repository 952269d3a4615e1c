#pragma once
#include <memory>
#include <string>

#include "kits/ad_screen/SdkEvent.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"

namespace PrimaryAds {
namespace detail {
struct BannerState;
}

// A banner strip or a medium rectangle at one of the kit's positions, drawn over the game.
// A new view is visible: it appears as soon as an ad has loaded into it, unless Hide() was
// called. Show and Hide only change what is drawn (journalled as banner_show and
// banner_hide); the loaded ad stays. Each ad that loads counts one impression (with its paid
// event) once it has been on screen for a second without a break, so a view hidden in the
// frame it loaded in earns nothing. Destroy removes it for good (banner_destroy); the
// destructor destroys too. Main thread; events as PrimaryAdsSdk.h says.
class BannerView {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads a fresh ad into the view (replacing the one it shows when it arrives).
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    bool IsDestroyed() const;
    const std::string& GetAdUnitID() const;
    AdSize GetSize() const;
    AdPosition GetPosition() const;
    // The view's size on this screen.
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;

private:
    std::shared_ptr<detail::BannerState> m_state;

public:
    AdKit::SdkEvent<>& OnBannerAdLoaded;
    AdKit::SdkEvent<LoadAdError>& OnBannerAdLoadFailed;
    AdKit::SdkEvent<AdValue>& OnAdPaid;
    AdKit::SdkEvent<>& OnAdImpressionRecorded;
};

}  // namespace PrimaryAds
