#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kits/primary_ads/AppOpenAd.h"
#include "kits/primary_ads/BannerView.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/RewardedAd.h"
#include "src/ads/AdNetworkBase.h"

// The adapter between the ads manager and the primary ad network's kit: banner, MREC,
// interstitial, rewarded and app-open ads. It starts the kit with the under-age tag, builds
// every request with the consent-derived "npa" extra, loads one ad of each full-screen format
// ahead, keeps banners created but hidden until wanted, and reports impressions and paid
// events to analytics.
//
// | Call (main thread)            | Effect                                                      |
// |-------------------------------|-------------------------------------------------------------|
// | Initialize()                  | starts the kit; on completion loads rewarded, MREC,         |
// |                               | interstitial, the banner if wanted, app-open (not family)   |
// | ShowBanner / HideBanner       | records the wish in BannerStatus; shows/creates or hides    |
// | HasInterstitial(doRequest)    | a loaded ad that can show; with doRequest a load otherwise  |
// | ShowInterstitial / Rewarded   | only right after the has-query said yes                     |
// | ShowAppOpen()                 | shows a held app-open ad or loads one (primary priority)    |
//
// Threads: the kit's events arrive on its own thread (the adapter switches its main-thread
// delivery off and destroys its relay object). Every handler only hands its work, with the
// ad, value or error it carries, to ThreadDispatcher, holding a safe handle to this adapter:
// work for an adapter destroyed meanwhile is dropped. The one write on the kit's thread, the
// app-open "showing" flag, is atomic and lives in state shared with the handlers, so it
// outlives the adapter. Events of a banner or MREC view that has been replaced in the
// meantime are ignored rather than applied to its successor.
class AdNetworkAdmob : public AdNetworkBase {
public:
    AdNetworkAdmob();
    ~AdNetworkAdmob() override;

private:
    struct Shared;
    // Declared first: the flag below lives in it.
    std::shared_ptr<Shared> m_shared;

public:
    // An app-open ad of this network is on screen: set on the kit's thread when it opens,
    // so atomic, and kept in the state the kit's handlers share.
    std::atomic<bool>& m_IsShowingAppOpenAd;

    std::unique_ptr<PrimaryAds::BannerView> bannerView;
    std::unique_ptr<PrimaryAds::BannerView> mrecView;
    std::shared_ptr<PrimaryAds::InterstitialAd> interstitialAd;
    std::shared_ptr<PrimaryAds::RewardedAd> rewardedAd;
    std::shared_ptr<PrimaryAds::AppOpenAd> appOpenAd;

    // The banner is wanted on screen.
    bool BannerStatus = false;
    // The created banner has content.
    bool bannerLoaded = false;
    // A banner view exists and its load was started.
    bool bannerCreated = false;
    // An app-open load is in flight.
    bool LoadingAppOpen = false;
    // Show the next app-open ad as soon as it has loaded (the ads manager switches it).
    bool ShowAppOpenOnLoad = true;
    // Unit ids per format; empty switches that format off.
    std::string bannerAdUnit, mrecAdUnit, interAdUnitId, rewardAdUnitId, appopenAdUnit;


    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;

    void ShowBanner();
    bool HasBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void ShowInterstitial();
    void ShowRewardedAd();
    void ShowAppOpen();

    void RequestBanner();
    void RequestMREC();
    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestAppOpenAd();
    PrimaryAds::AdRequest CreateAdRequest() const;

    void OnDestroy() override;

private:
    void HandleInitCompleteAction();
    void AssignIDs();
    void DestroyAppOpen();
    void OnInterstitialLoaded(std::shared_ptr<PrimaryAds::InterstitialAd> ad);
    void OnRewardedLoaded(std::shared_ptr<PrimaryAds::RewardedAd> ad);
    void OnAppOpenLoaded(std::shared_ptr<PrimaryAds::AppOpenAd> ad);
    void OnBannerLoaded(uint64_t view);
    void OnBannerFailed(uint64_t view);
    void OnMrecLoaded(uint64_t view);
    void OnMrecFailed(uint64_t view);

    uint64_t m_bannerGeneration = 0;
    uint64_t m_mrecGeneration = 0;
    int m_appStateToken = 0;
};
