#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kits/mediation_ads/MediationTypes.h"
#include "src/ads/AdNetworkBase.h"

// The adapter between the ads manager and the mediation network's kit, which auctions every
// request among its demand sources: banner, interstitial, rewarded and app-open ads (no
// MREC). The ads manager asks it first for interstitials and rewarded ads and prefers its
// banner unless the remote settings say otherwise. It is started only when the device's
// memory allows (AdsManager::MaxShouldInitialize); until its kit reports ready every query
// answers false.
//
// | Call (main thread)          | Effect                                                        |
// |-----------------------------|---------------------------------------------------------------|
// | Initialize()                | configures and starts the kit; when ready: rewarded handlers, |
// |                             | first rewarded load 5 s of game time later, banner created    |
// |                             | (hidden), first interstitial load, app-open handlers and load |
// | HasInterstitial(doRequest)  | ready per the kit; a ready answer re-arms the failure retry   |
// | ShowBanner / HideBanner     | the kit's banner of BannerID                                  |
// | ShowAppOpen()               | shows a ready app-open ad (mediation priority) or loads one   |
//
// Failures: one automatic retry 2 s of game time after a failed interstitial or rewarded load,
// armed again only when a has-query has seen a ready ad. Banner failures go to the ads
// manager's fallback routines.
//
// Threads: the kit's events arrive on its thread. Handlers hand their work (with the ad-info
// record) to ThreadDispatcher, holding a safe handle to this adapter, so work for an adapter
// destroyed meanwhile is dropped. The few things decided on the kit's thread (the retry flags,
// the app-open showing flag, the app-open auto-show switch and the one-shot unsubscription of
// its loaded handler) are atomics in state shared with the handlers, which outlives the
// adapter.
class AdNetworkAppLovin : public AdNetworkBase {
public:
    AdNetworkAppLovin();
    ~AdNetworkAppLovin() override;

private:
    struct Shared;
    // Declared first: the flags below live in it.
    std::shared_ptr<Shared> m_shared;

public:
    // Unit ids, copied from the ads manager at initialisation.
    std::string BannerID, InterstitialID, RewardedID, AppopenID;
    // The next failed load of the format schedules one retry.
    std::atomic<bool>& reqInterstitialOnFail;
    std::atomic<bool>& reqRewardedOnFail;
    // The banner has been created in the kit (callbacks subscribed) / has content.
    bool bannerCreated = false;
    bool bannerLoaded = false;
    // Show the next app-open ad as soon as it has loaded (the ads manager switches it).
    std::atomic<bool>& ShowAppOpenOnLoad;
    // An app-open ad of this network is on screen.
    std::atomic<bool>& m_IsShowingAppOpenAd;

    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;

    void InitializeBannerAds();
    bool HasBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowInterstitial();
    void ShowRewardedAd();
    void ShowAppOpen();

    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestAppOpenAd();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeAppOpenAd();

    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized();
    void UnsubscribeBanner();

    int m_initToken = 0;
    int m_bannerTokens[3] = {0, 0, 0};
    uint64_t m_bannerGeneration = 0;
    int m_interTokens[4] = {0, 0, 0, 0};
    int m_rewardedTokens[4] = {0, 0, 0, 0};
    int m_appOpenTokens[3] = {0, 0, 0};
    bool m_formatsSubscribed[3] = {false, false, false};
};
