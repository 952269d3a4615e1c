/*
 * Builds the ads manager's object from the "ads" section of the settings text. Load fetches the
 * text, Parse starts from the defaults and overwrites each value that passes its check, and Build
 * creates the object, copies the settings in through Apply and links the components it adds. The
 * Read helpers share one rule: they write to out only once the whole value is checked, so a bad
 * entry costs only itself and the rest of the section still counts.
 */
#include "app/scenes/AdsManagerObject.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "src/ads/AdNetworkAdmob.h"
#include "src/ads/AdNetworkAppLovin.h"
#include "src/consent/AdmobConsentController.h"
#include "src/platform/InternetPanelManager.h"
#include "src/remote_config/FetchAdsRemoteSettings.h"

namespace {

using nlohmann::json;

void Warn(const std::string& key) {
    Engine::Debug::LogWarning("Scene settings: \"ads." + key + "\" is faulty; keeping its default");
}

// A missing key keeps the default silently; only a value of the wrong type is warned about. The
// text "true" in quotes is a string, so it is refused here.
void ReadBool(const json& j, const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean()) return Warn(key);
    out = j[key].get<bool>();
}

void ReadString(const json& j, const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) return Warn(key);
    out = j[key].get<std::string>();
}

// Takes four numbers from 0 to 1, not 0 to 255. They are collected in c first, so a fault in the
// last one, as in [1, 1, 1, 2], leaves the default colour whole and not half overwritten.
void ReadColor(const json& j, const char* key, Engine::Color& out) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 4) return Warn(key);
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || v[i].get<double>() < 0 || v[i].get<double>() > 1)
            return Warn(key);
        c[i] = v[i].get<float>();
    }
    out = Engine::Color(c[0], c[1], c[2], c[3]);
}

void ReadPosition(const json& j, const char* key, PrimaryAds::AdPosition& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) return Warn(key);
    const std::string name = j[key].get<std::string>();
    // Finds the position by comparing the text with the name of each value from 0 to 6; the match
    // is exact, including case. A position numbered above 6 would not be found until this bound is
    // raised.
    for (int i = 0; i <= 6; ++i) {
        const auto p = PrimaryAds::AdPosition(i);
        if (name == PrimaryAds::AdPositionName(p)) {
            out = p;
            return;
        }
    }
    Warn(key);
}

}  // namespace

AdsManagerSettings AdsManagerSettings::Parse(const std::string& text) {
    AdsManagerSettings s;
    // Malformed text gives a discarded value instead of an exception, so the caller gets the
    // defaults.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;  // the scene settings reader says so already
    if (!doc.contains("ads")) return s;
    if (!doc["ads"].is_object()) {
        // The empty key makes the warning name the section itself, and all the defaults stay.
        Warn("");
        return s;
    }
    const json& ads = doc["ads"];
    ReadBool(ads, "skipFirstAppopen", s.skipFirstAppopen);
    ReadBool(ads, "isForFamily", s.isForFamily);
    ReadBool(ads, "testAds", s.testAds);
    ReadString(ads, "appId", s.appId);
    ReadString(ads, "bannerId", s.bannerId);
    ReadString(ads, "mrecId", s.mrecId);
    ReadString(ads, "interstitialId", s.interstitialId);
    ReadString(ads, "rewardedId", s.rewardedId);
    ReadString(ads, "appOpenId", s.appOpenId);
    ReadString(ads, "maxSdkKey", s.maxSdkKey);
    ReadString(ads, "maxBanner", s.maxBanner);
    ReadString(ads, "maxInterstitial", s.maxInterstitial);
    ReadString(ads, "maxRewarded", s.maxRewarded);
    ReadString(ads, "maxAppopen", s.maxAppopen);
    ReadString(ads, "privacyPolicy", s.privacyPolicy);
    ReadColor(ads, "bannerBgColor", s.bannerBgColor);
    if (ads.contains("bannerSize")) {
        const json& v = ads["bannerSize"];
        // Comparing JSON with a text is simply false for a number or another type, so those reach
        // the warning without a type check of their own.
        if (v == "Full")
            s.bannerSize = AdsManager::BannerWidth::Full;
        else if (v == "Half")
            s.bannerSize = AdsManager::BannerWidth::Half;
        else
            Warn("bannerSize");
    }
    ReadPosition(ads, "bannerPos", s.bannerPos);
    ReadPosition(ads, "mrecPos", s.mrecPos);
    ReadPosition(ads, "gameplayMrecPos", s.gameplayMrecPos);
    return s;
}

// Without the settings asset the defaults are returned. Nothing is cached here: each call loads
// and parses again, so a caller after a single value, such as the ads test scene, gets a fresh
// copy.
AdsManagerSettings AdsManagerSettings::Load() {
    auto asset = Engine::Resources::Load<Engine::TextAsset>("config/settings");
    if (!asset) return {};
    return Parse(asset->text);
}

// A new setting needs a line here as well as in Parse, or it is read and never reaches the
// manager. The exception is gameplayMrecPos, which is left out because it belongs to the game
// scene: the manager starts with mrecPos.
void AdsManagerObject::Apply(const AdsManagerSettings& s, AdsManager& m) {
    m.SkipFirstAppopen = s.skipFirstAppopen;
    m.IsForFamily = s.isForFamily;
    m.TestAds = s.testAds;
    m.AppID = s.appId;
    m.BannerID = s.bannerId;
    m.MrecID = s.mrecId;
    m.InterstitialID = s.interstitialId;
    m.RewardedID = s.rewardedId;
    m.AppOpenID = s.appOpenId;
    m.MaxSDKKey = s.maxSdkKey;
    m.MaxBanner = s.maxBanner;
    m.MaxInterstitial = s.maxInterstitial;
    m.MaxRewarded = s.maxRewarded;
    m.MaxAppopen = s.maxAppopen;
    m.PrivacyPolicy = s.privacyPolicy;
    m.BannerBgColor = s.bannerBgColor;
    m.BannerSize = s.bannerSize;
    m.BannerPos = s.bannerPos;
    m.MrecPos = s.mrecPos;
}

AdsManager* AdsManagerObject::Build(const AdsManagerSettings& settings) {
    // When a manager exists already, the settings passed in are ignored and its values stay as
    // they are.
    if (AdsManager* existing = AdsManager::Instance.Get()) return existing;
    Engine::GameObject* go = Engine::GameObject::Create("AdsManager");
    // The manager's fields are wired before any of the components wakes up.
    AdsManager* manager = go->AddComponent<AdsManager>();
    Apply(settings, *manager);
    // The adapters, the consent controller, the internet panel and the remote settings sit on the
    // manager's own object, and the manager reaches them through these pointers. They are added
    // after Apply, so the ids and modes are already in place when each of them is created.
    manager->Admob = go->AddComponent<AdNetworkAdmob>();
    manager->Applovin = go->AddComponent<AdNetworkAppLovin>();
    manager->ConsentSettings = go->AddComponent<AdmobConsentController>();
    manager->InternetPanel = go->AddComponent<InternetPanelManager>();
    manager->RemoteConfig = go->AddComponent<FetchAdsRemoteSettings>();
    return manager;
}
