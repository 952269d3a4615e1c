#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scenes/AdsManagerObject.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/os/Toasts.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/analytics/AttributionService.h"
#include "kits/consent/ConsentInformation.h"
#include "kits/consent/ConsentProfile.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/analytics/InsightsService.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "kits/services/ServicesProfile.h"
#include "src/ads/AdNetworkAdmob.h"
#include "src/ads/AdNetworkAppLovin.h"
#include "src/ads/AdsManager.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/GameManager.h"
#include "src/remote_config/AdsRemoteSettings.h"
#include "tests/support/EngineTest.h"

namespace Testing {

// A test profile: every load fills after half a second of real time, start-ups take a
// quarter of a second, full-screen ads wait for a tap on their close button (one second
// after they appear; a rewarded ad grants after two).
inline const char* kAdsTestProfile = R"({
  "primary": {"init_latency": 0.25, "close_button_after": 1, "headless_close": "tap", "reward_after": 2,
              "formats": {"Banner": {"fill": 1, "latency": 0.5}, "MREC": {"fill": 1, "latency": 0.5},
                          "Interstitial": {"fill": 1, "latency": 0.5}, "Rewarded": {"fill": 1, "latency": 0.5},
                          "AppOpen": {"fill": 1, "latency": 0.5}}},
  "mediation": {"init_latency": 0.25, "close_button_after": 1, "headless_close": "tap", "reward_after": 2,
                "banner_refresh": 15,
                "formats": {"Banner": {"latency": 0.5}, "Interstitial": {"latency": 0.5},
                            "Rewarded": {"latency": 0.5}, "AppOpen": {"latency": 0.5}},
                "sources": [{"name": "Test Exchange", "fill": 1, "price": 10}]},
  "consent": {"region": "other", "updateLatency": 0.2},
  "analytics": {"dependencyStatus": "available", "dependencyLatency": 0.2}
})";

// The ads manager's object as the Loading scene builds it, against both simulated kits, in a
// private data folder. Tests drive it frame by frame at 60 frames per second.
class AdsFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PrimaryAds::PrimaryAdsSdk::Shutdown();
        MediationAds::MediationSdk::Shutdown();
        AdKit::AdScreen::Reset();
        AdKit::AdScreen::SetInteractive(false);
        dir = dataDir;  // the private data folder EngineTest made and set
        Engine::PlayerPrefs::Open((dir / "settings.db").string());
        Services::ServicesProfile::SetSeed(7);
        Profile(kAdsTestProfile);
        AdsRemoteSettings::ResetInForce();
        AppConstants::ResetToDefaults();
        GameManager::currentLevelIndex = 1;
        AnalyticsManager::PlacementName = "none";
        AdsManager::OnFullScreenAdShown = nullptr;
        AdsManager::OnFullScreenAdHide = nullptr;
        AdsManager::OnAppOpenAdHide = nullptr;
        Analytics::InsightsService::ClearSent();
        Engine::Toasts::Clear();
        Analytics::AttributionService::Reset();
        Analytics::GameAnalyticsService::Reset();
        settings.bannerId = "test/banner";
        settings.mrecId = "test/mrec";
        settings.interstitialId = "test/interstitial";
        settings.rewardedId = "test/rewarded";
        settings.appOpenId = "test/appopen";
        settings.maxSdkKey = "test-key";
        settings.maxBanner = "med/banner";
        settings.maxInterstitial = "med/interstitial";
        settings.maxRewarded = "med/rewarded";
        settings.maxAppopen = "med/appopen";
        settings.privacyPolicy = "https://www.example.com/privacy";
    }
    void TearDown() override {
        Engine::Runtime::Reset();
        ConsentKit::ConsentInformation::ResetToDefaults();
        PrimaryAds::PrimaryAdsSdk::Shutdown();
        MediationAds::MediationSdk::Shutdown();
        AdKit::AdScreen::Reset();
        AdsManager::OnFullScreenAdShown = nullptr;
        AdsManager::OnFullScreenAdHide = nullptr;
        AdsManager::OnAppOpenAdHide = nullptr;
        AdsRemoteSettings::ResetInForce();
        AppConstants::ResetToDefaults();
        Services::ServicesProfile::Clear();
        Engine::PlayerPrefs::Close();
        Engine::PlatformDefaults::Reset();
        EngineTest::TearDown();
    }

    void Profile(const std::string& text) {
        std::string error;
        ASSERT_TRUE(Services::ServicesProfile::LoadText(text, error, "test profile")) << error;
        // The consent kit takes its section when configured, as the program does at start.
        ConsentKit::ConsentProfile consent;
        ASSERT_TRUE(ConsentKit::ConsentProfile::Read(Services::ServicesProfile::Section("consent"), consent, error)) << error;
        ConsentKit::ConsentInformation::Configure(consent);
    }
    void Remote(const AdsRemoteSettings& remote) { AdsRemoteSettings::PutInForce(remote); }

    // The manager and its components, plus the first-ad cool-down component of the game scene
    // (its cool-down over unless `coolDownOver` is false). Runs the first frame.
    void Build(bool coolDownOver = true) {
        manager = AdsManagerObject::Build(settings);
        coolDown = Engine::GameObject::Create("FirstAdLaunchTimer")->AddComponent<FirstAdLaunchTimer>();
        coolDown->StartShowingAd = coolDownOver;
        Frame();
    }
    AdNetworkAdmob& Primary() { return *manager->Admob.Get(); }
    AdNetworkAppLovin& Mediation() { return *manager->Applovin.Get(); }

    // Starts the adapters directly (the start-up sequence has its own tests) and runs until
    // their kits are ready and the first loads are in.
    // As in the game, where the splash turns it off before play, no app-open ad shows by
    // itself as soon as it loads (unless `autoShowAppOpen`).
    void StartNetworks(bool mediation = true, bool autoShowAppOpen = false) {
        Primary().ShowAppOpenOnLoad = autoShowAppOpen;
        Mediation().ShowAppOpenOnLoad = autoShowAppOpen;
        if (mediation) Mediation().Initialize();
        Primary().Initialize();
        Seconds(1.0);
    }

    // Frames of 1/60 s for `seconds` of real time.
    void Seconds(double seconds) { Frame(int(seconds * 60 + 0.5)); }
    // Closes the full-screen ad on screen as a player does, once its close button shows.
    bool CloseFullScreenAd(double waitSeconds = 15) {
        for (int i = 0; i < int(waitSeconds * 60); ++i) {
            if (AdKit::AdScreen::PressClose()) {
                Frame(2);
                return true;
            }
            Frame();
        }
        return false;
    }

    std::vector<nlohmann::json> Journal(const std::string& name) const {
        std::ifstream in(dir / name);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // How many lines of a journal have this event (and this format, when given).
    int Count(const std::string& journal, const std::string& event, const std::string& format = "") const {
        int n = 0;
        for (const auto& l : Journal(journal))
            if (l.value("event", "") == event && (format.empty() || l.value("format", "") == format)) ++n;
        return n;
    }
    // Whether a toast with this text was shown during the test.
    static bool Toasted(const std::string& text) {
        for (const auto& t : Engine::Toasts::History())
            if (t.text == text) return true;
        return false;
    }
    int PrimaryShows(const std::string& format) const { return Count("ads_primary.jsonl", "show", format); }
    int MediationShows(const std::string& format) const { return Count("ads_mediation.jsonl", "show", format); }

    std::filesystem::path dir;
    AdsManagerSettings settings;
    AdsManager* manager = nullptr;
    FirstAdLaunchTimer* coolDown = nullptr;
};

}  // namespace Testing
