/*
 * Holds an analytics kit's state in one process-wide object behind a mutex, and journals what is
 * reported to it. Ad impressions arrive by callback: the SubscribeAdMobImpressions overloads wrap
 * an ad's paid event, and SubscribeAdImpressions hands that event a handler which records each
 * payment. Remote configuration values are stored as a whole and then announced to the listeners
 * through Notify. Journal writes and calls to listeners or subscriptions happen after the mutex is
 * released.
 */
#include "kits/analytics/GameAnalyticsService.h"

#include <mutex>

#include "kits/primary_ads/BannerView.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/RewardedAd.h"
#include "kits/services/Journal.h"

namespace Analytics {

namespace {

using Fields = Services::Journal::Fields;

struct State {
    std::mutex mutex;
    bool initialized = false;
    // Empty until set, so a dimension set to an empty string still differs from one never set.
    std::optional<std::string> dimension1, dimension2;
    std::vector<std::string> subscribed;
    std::vector<GameAnalyticsService::Impression> impressions;
    // Kept apart from the map because a configuration with no values at all still counts as ready.
    bool remoteReady = false;
    std::map<std::string, std::string> remote;
    std::map<int, std::function<void(bool)>> listeners;
    // Reset leaves this counter running, so an id kept from before it cannot remove a listener
    // added afterwards.
    int nextListener = 1;
    // Bumped by Reset: a paid handler of an earlier life no longer reports.
    uint64_t life = 0;
};

State& S() {
    static State* s = new State();  // ads may still pay on their threads while statics go away
    return *s;
}

void Write(const Fields& fields) { Services::Journal::Write(GameAnalyticsService::kFileName, fields); }

// Calls the listeners on the calling thread, in ascending id order, from a copy taken under the
// lock. A listener removed after that copy is still called in this round, so whatever it captures
// must stay valid until then.
void Notify() {
    std::vector<std::function<void(bool)>> listeners;
    bool ready = false;
    {
        std::lock_guard lock(S().mutex);
        for (auto& [id, fn] : S().listeners) listeners.push_back(fn);
        ready = S().remoteReady;
    }
    Write({{"call", "remote_configs_updated"}, {"ready", ready}});
    // Outside the lock: a listener may read values or remove itself.
    for (auto& fn : listeners) fn(ready);
}

}  // namespace

std::string GameAnalyticsService::FilePath() { return Services::Journal::PathOf(kFileName); }

void GameAnalyticsService::Initialize() {
    {
        std::lock_guard lock(S().mutex);
        S().initialized = true;
    }
    Write({{"call", "initialize"}});
}

bool GameAnalyticsService::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

// Goes to the journal alone, with no copy in memory, and does not depend on Initialize having been
// called.
void GameAnalyticsService::NewDesignEvent(const std::string& eventId) {
    Write({{"call", "design_event"}, {"eventId", eventId}});
}

void GameAnalyticsService::SetCustomDimension01(const std::string& value) {
    {
        std::lock_guard lock(S().mutex);
        S().dimension1 = value;
    }
    Write({{"call", "set_custom_dimension"}, {"slot", 1}, {"value", value}});
}

void GameAnalyticsService::SetCustomDimension02(const std::string& value) {
    {
        std::lock_guard lock(S().mutex);
        S().dimension2 = value;
    }
    Write({{"call", "set_custom_dimension"}, {"slot", 2}, {"value", value}});
}

std::optional<std::string> GameAnalyticsService::CustomDimension(int slot) {
    std::lock_guard lock(S().mutex);
    if (slot == 1) return S().dimension1;
    if (slot == 2) return S().dimension2;
    return std::nullopt;
}

// Lists the unit even when `subscribePaid` is empty, and lists it again if it is subscribed twice.
// The handler carries its own copies of the unit and format, so it does not rely on the caller's
// strings.
void GameAnalyticsService::SubscribeAdImpressions(const std::string& adUnitId, const std::string& format,
                                                  const PaidSubscription& subscribePaid) {
    uint64_t life = 0;
    {
        std::lock_guard lock(S().mutex);
        S().subscribed.push_back(adUnitId);
        life = S().life;
    }
    Write({{"call", "subscribe_ad_impressions"}, {"unit", adUnitId}, {"format", format}});
    if (!subscribePaid) return;
    // Runs with the lock released: the handler takes the same non-recursive mutex, so a
    // subscription that paid at once would otherwise deadlock.
    subscribePaid([adUnitId, format, life](int64_t valueMicros, const std::string& currency) {
        {
            std::lock_guard lock(S().mutex);
            // The check and the push share one lock, so Reset cannot fall between them. A handler
            // made in life 0 stops here once Reset has raised the life to 1, and journals nothing
            // either.
            if (S().life != life) return;
            S().impressions.push_back({adUnitId, format, valueMicros, currency});
        }
        Write({{"call", "ad_impression"},
               {"unit", adUnitId},
               {"format", format},
               {"micros", valueMicros},
               {"currency", currency}});
    });
}

namespace {

// The returned function refers to the ad itself, so it must run while the ad is alive.
// SubscribeAdImpressions runs it before returning and does not store it.
template <class Ad>
GameAnalyticsService::PaidSubscription ListenToPaid(Ad& ad) {
    // The handler keeps nothing of the ad, which may be gone before its last event.
    return [&ad](GameAnalyticsService::PaidHandler handler) {
        ad.OnAdPaid.Subscribe([handler = std::move(handler)](const PrimaryAds::AdValue& value) {
            handler(value.Value, value.CurrencyCode);
        });
    };
}

}  // namespace

void GameAnalyticsService::SubscribeAdMobImpressions(const std::string& adUnitId, PrimaryAds::BannerView& view) {
    // The size is read once, here; the resulting format is copied into the handler and labels all
    // its later payments.
    const bool mrec = view.GetSize() == PrimaryAds::AdSize::MediumRectangle();
    SubscribeAdImpressions(adUnitId, mrec ? "MREC" : "Banner", ListenToPaid(view));
}

void GameAnalyticsService::SubscribeAdMobImpressions(const std::string& adUnitId, PrimaryAds::InterstitialAd& ad) {
    SubscribeAdImpressions(adUnitId, "Interstitial", ListenToPaid(ad));
}

void GameAnalyticsService::SubscribeAdMobImpressions(const std::string& adUnitId, PrimaryAds::RewardedAd& ad) {
    SubscribeAdImpressions(adUnitId, "Rewarded", ListenToPaid(ad));
}

std::vector<GameAnalyticsService::Impression> GameAnalyticsService::Impressions() {
    std::lock_guard lock(S().mutex);
    return S().impressions;
}

std::vector<std::string> GameAnalyticsService::SubscribedUnits() {
    std::lock_guard lock(S().mutex);
    return S().subscribed;
}

void GameAnalyticsService::SetRemoteConfigs(std::map<std::string, std::string> values) {
    // Only the keys are journalled, and they are collected before `values` is moved from below.
    Fields keys = Fields::array();
    for (const auto& [key, value] : values) keys.push_back(key);
    {
        std::lock_guard lock(S().mutex);
        // Replaces the whole map, so a key from an earlier call that is absent now falls back to
        // the caller's default.
        S().remote = std::move(values);
        S().remoteReady = true;
    }
    Write({{"call", "set_remote_configs"}, {"keys", std::move(keys)}});
    // Notify locks the mutex itself, so it has to wait until the block above has released it.
    Notify();
}

// Announces again without changing any value; listeners get false if no configuration was set
// since the start or the last Reset.
void GameAnalyticsService::RemoteConfigsUpdated() { Notify(); }

bool GameAnalyticsService::IsRemoteConfigsReady() {
    std::lock_guard lock(S().mutex);
    return S().remoteReady;
}

std::string GameAnalyticsService::GetRemoteConfigsValueAsString(const std::string& key,
                                                                const std::string& defaultValue) {
    std::lock_guard lock(S().mutex);
    if (!S().remoteReady) return defaultValue;
    auto it = S().remote.find(key);
    // A key stored with an empty string returns that empty string, not the default.
    return it == S().remote.end() ? defaultValue : it->second;
}

int GameAnalyticsService::AddRemoteConfigsListener(std::function<void(bool ready)> listener) {
    std::lock_guard lock(S().mutex);
    const int id = S().nextListener++;
    // An empty function uses up an id but is not stored, since Notify would throw on calling it.
    // Removing that id later does nothing.
    if (listener) S().listeners[id] = std::move(listener);
    return id;
}

void GameAnalyticsService::RemoveRemoteConfigsListener(int id) {
    std::lock_guard lock(S().mutex);
    S().listeners.erase(id);
}

void GameAnalyticsService::Reset() {
    std::lock_guard lock(S().mutex);
    State& s = S();
    s.initialized = false;
    s.dimension1.reset();
    s.dimension2.reset();
    s.subscribed.clear();
    s.impressions.clear();
    s.remoteReady = false;
    s.remote.clear();
    s.listeners.clear();
    // Ads may still hold handlers from before; raising the life silences them without having to
    // unsubscribe each one.
    ++s.life;
}

}  // namespace Analytics
