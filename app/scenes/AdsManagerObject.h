#pragma once
#include <string>

#include "engine/math/Color.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"
#include "src/ads/AdsManager.h"

// The settings of the ads manager's scene object, from the "ads" section of
// assets/config/settings.json: modes, the networks' ids and key, the privacy-policy address,
// banner and MREC placement. The code holds no id or key; a missing or faulty value is logged
// and its default (empty for ids and keys) kept.
struct AdsManagerSettings {
    bool skipFirstAppopen = true;
    bool isForFamily = false;
    bool testAds = false;
    std::string appId;
    std::string bannerId, mrecId, interstitialId, rewardedId, appOpenId;
    std::string maxSdkKey;
    std::string maxBanner, maxInterstitial, maxRewarded, maxAppopen;
    std::string privacyPolicy;
    Engine::Color bannerBgColor{0, 0, 0, 1};
    AdsManager::BannerWidth bannerSize = AdsManager::BannerWidth::Full;
    PrimaryAds::AdPosition bannerPos = PrimaryAds::AdPosition::Bottom;
    PrimaryAds::AdPosition mrecPos = PrimaryAds::AdPosition::BottomLeft;
    // Where the game scene wants the MREC: on the level-complete screen it must leave the next
    // button free (a bottom-left MREC covers it). The Gameplay scene moves it there.
    PrimaryAds::AdPosition gameplayMrecPos = PrimaryAds::AdPosition::Center;

    static AdsManagerSettings Load();
    static AdsManagerSettings Parse(const std::string& text);
};

// The ads manager's scene object: the manager with its two network adapters, the consent
// controller, the connectivity watch and the ads remote-settings fetcher, wired and set from
// the settings. It survives scene loads; a later scene's call finds it and builds nothing.
class AdsManagerObject {
public:
    static AdsManager* Build(const AdsManagerSettings& settings);
    static void Apply(const AdsManagerSettings& settings, AdsManager& manager);
};
