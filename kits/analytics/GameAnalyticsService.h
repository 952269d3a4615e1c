#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PrimaryAds {
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace PrimaryAds

namespace Analytics {

// The stand-in for the game-analytics service: initialisation, design events, two custom
// dimensions, the impression-level revenue hook for ads, and a remote configuration of its
// own (key to string value) that the remote-settings source feeds.
//
// Threads: any thread. Remote-configuration listeners run on the thread that raised the
// notification (the caller of RemoteConfigsUpdated or of SetRemoteConfigs). A paid handler
// given to an ad's subscription runs on whatever thread the ad reports its paid event on.
//
// Journal: one JSON object per call in "gameanalytics_events.jsonl" in the data folder:
// {"call": "initialize"}, {"call": "design_event", "eventId": ...},
// {"call": "set_custom_dimension", "slot": 1, "value": ...},
// {"call": "subscribe_ad_impressions", "unit": ..., "format": ...}, one
// {"call": "ad_impression", "unit": ..., "format": ..., "micros": ..., "currency": ...} per
// paid impression of a subscribed ad, {"call": "set_remote_configs", "keys": [...]} and
// {"call": "remote_configs_updated", "ready": ...}.
class GameAnalyticsService {
public:
    static constexpr const char* kFileName = "gameanalytics_events.jsonl";

    static void Initialize();
    static bool IsInitialized();

    // "Extras:Ram:4GB": parts of the id are separated by colons.
    static void NewDesignEvent(const std::string& eventId);

    static void SetCustomDimension01(const std::string& value);
    static void SetCustomDimension02(const std::string& value);
    static std::optional<std::string> CustomDimension(int slot);  // 1 or 2

    // Impression-level revenue: the hook hands `subscribePaid` a handler, which the caller
    // attaches to the ad's paid event; each paid event then reaches this service with the
    // ad's unit and format. `format` names the ad kind ("Banner", "Interstitial", ...).
    using PaidHandler = std::function<void(int64_t valueMicros, const std::string& currency)>;
    using PaidSubscription = std::function<void(PaidHandler)>;
    static void SubscribeAdImpressions(const std::string& adUnitId, const std::string& format,
                                       const PaidSubscription& subscribePaid);

    // The primary network's ads: the hook listens to the ad's own paid event (a banner view
    // of the medium-rectangle size counts as "MREC").
    static void SubscribeAdMobImpressions(const std::string& adUnitId, PrimaryAds::BannerView& view);
    static void SubscribeAdMobImpressions(const std::string& adUnitId, PrimaryAds::InterstitialAd& ad);
    static void SubscribeAdMobImpressions(const std::string& adUnitId, PrimaryAds::RewardedAd& ad);

    struct Impression {
        std::string adUnitId;
        std::string format;
        int64_t valueMicros = 0;
        std::string currency;
    };
    static std::vector<Impression> Impressions();
    // Units subscribed so far, in order (a unit re-subscribed appears again).
    static std::vector<std::string> SubscribedUnits();

    // Remote configuration. The source that loads the service's remote values calls
    // SetRemoteConfigs (any thread); from then on the configuration is ready and every
    // listener is told. RemoteConfigsUpdated raises the notification again on demand.
    static void SetRemoteConfigs(std::map<std::string, std::string> values);
    static void RemoteConfigsUpdated();
    static bool IsRemoteConfigsReady();
    // The value of `key`, or `defaultValue` when the configuration is not ready or has no
    // such key.
    static std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue);
    // Called with the readiness on every notification; returns an id for removal.
    static int AddRemoteConfigsListener(std::function<void(bool ready)> listener);
    static void RemoveRemoteConfigsListener(int id);

    // A fresh service: not initialised, no dimensions, subscriptions, impressions, remote
    // configuration or listeners. For tests.
    static void Reset();

    static std::string FilePath();
};

}  // namespace Analytics
