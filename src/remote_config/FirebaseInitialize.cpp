/*
 * Takes the game's remote values from the back end through a chain of asynchronous steps: set the
 * defaults, fetch, activate after a successful fetch, then read the keys into AppConstants and
 * this component. Each continuation finds the component again through Instance, since it may have
 * been destroyed in the meantime. A value whose text cannot be converted or validated leaves its
 * target untouched. After the reading, the outcome is journalled, the listeners are told and the
 * A/B test flag is set, in that order.
 */
#include "src/remote_config/FirebaseInitialize.h"

#include <cstdint>
#include <functional>
#include <map>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "kits/services/Journal.h"
#include "src/analytics/FirebaseManager.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/remote_config/AbTestGameHandler.h"

using RemoteKit::AsyncResult;
using RemoteKit::BackendRemoteConfig;

namespace {

BackendRemoteConfig& Service() { return BackendRemoteConfig::DefaultInstance(); }

// What one application of the remote values did, for the journal: each key's text, and the
// keys whose text could not be used.
struct Applied {
    Services::Journal::Fields values = Services::Journal::Fields::object();
    Services::Journal::Fields kept = Services::Journal::Fields::array();
};

// Records and logs a refused value but writes no target: the previous value stays because the
// caller skipped its write.
void KeepPrevious(Applied& applied, const std::string& key, const std::string& text, const char* expected) {
    applied.kept.push_back(key);
    Engine::Debug::LogWarning("Remote value \"" + key + "\" is not " + expected + ": \"" + text +
                              "\"; the previous value stays");
}

// Takes a writer instead of a reference so that one key can set two constants, as
// "ShowRatePopUpAfterLevel" does. The raw text is recorded before the conversion, so the journal
// also shows what a refused value looked like.
void ReadLong(Applied& applied, const char* key, const std::function<void(int64_t)>& write) {
    const RemoteKit::ConfigValue v = Service().GetValue(key);
    applied.values[key] = v.StringValue();
    if (auto n = v.LongValue()) write(*n);
    else KeepPrevious(applied, key, v.StringValue(), "an integer");
}

void ReadBool(Applied& applied, const char* key, bool& target) {
    const RemoteKit::ConfigValue v = Service().GetValue(key);
    applied.values[key] = v.StringValue();
    // The target is assigned only after a successful conversion; an unreadable text must not turn
    // into false.
    if (auto b = v.BooleanValue()) target = *b;
    else KeepPrevious(applied, key, v.StringValue(), "a boolean");
}

}  // namespace

void FirebaseInitialize::Awake() {
    // A second instance, such as one from a reloaded scene, destroys its own game object and
    // returns before it touches Instance, so the first one stays in charge.
    if (Instance && Instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
    // The service's main-thread continuations need the frame hook before the back end's
    // worker thread asks for anything.
    RemoteKit::MainThreadQueue::Attach();
}

void FirebaseInitialize::OnDestroy() {
    // A duplicate destroyed by Awake also passes through here. Without the comparison it would
    // clear the handle of the surviving instance, and later continuations would find nothing to
    // call.
    if (Instance.Get() == this) Instance = nullptr;
}

void FirebaseInitialize::GetFireBaseRemortValue() {
    if (!FirebaseManager::hasInitialized) return;
    // The two experiment strings are stored without validation, so they get a usable default here.
    // The other keys have none in this map and fall back on the value already held when their text
    // cannot be read.
    const std::map<std::string, std::string> defaults{{"DarkModeTest", "0"}, {"RedVignettEffectTest", "0"}};
    // The continuation runs on the main thread and finds the instance there: this call may come
    // from another thread, and the component may be gone by then.
    Service().SetDefaultsAsync(defaults).ContinueWithOnMainThread([](const AsyncResult&) {
        if (FirebaseInitialize* self = Instance.Get()) self->FetchDataAsync();
    });
}

AsyncResult FirebaseInitialize::FetchDataAsync() {
    AsyncResult fetch = Service().FetchAsync(0);
    fetch.ContinueWithOnMainThread([](const AsyncResult& task) {
        if (FirebaseInitialize* self = Instance.Get()) self->FetchComplete(task);
    });
    // The returned result already has FetchComplete attached, so a caller may ignore it without
    // losing the application of the values.
    return fetch;
}

void FirebaseInitialize::FetchComplete(const AsyncResult&) {
    // The last-fetch information decides, not the task: a throttled or failed fetch still
    // applies the values the service holds as active.
    const RemoteKit::ConfigInfo info = Service().Info();
    switch (info.lastFetchStatus) {
        case RemoteKit::LastFetchStatus::Success:
            // Reading waits for the activation's continuation, so GetRemoteData sees the newly
            // activated values. The component is looked up once more there, because it can
            // disappear between the fetch and the activation.
            Service().ActivateAsync().ContinueWithOnMainThread([](const AsyncResult&) {
                FirebaseInitialize* self = Instance.Get();
                if (!self) return;
                Engine::Debug::Log("Remote data loaded and ready (last fetch time " +
                                   BackendRemoteConfig::FormatDateTime(Service().Info().fetchTime) + ").");
                self->GetRemoteData();
            });
            break;
        // A fetch still in progress has nothing new to activate, so the values already active are
        // applied now.
        case RemoteKit::LastFetchStatus::Pending:
            Engine::Debug::Log("Latest Fetch call still pending.");
            GetRemoteData();
            break;
        case RemoteKit::LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case RemoteKit::FetchFailureReason::Throttled:
                    Engine::Debug::Log("Fetch throttled until " + BackendRemoteConfig::FormatDateTime(info.throttledEndTime));
                    GetRemoteData();
                    break;
                case RemoteKit::FetchFailureReason::Error:
                    Engine::Debug::Log("Fetch failed for unknown reason");
                    GetRemoteData();
                    break;
                case RemoteKit::FetchFailureReason::Invalid:
                    // Nothing is applied and nothing is raised.
                    break;
            }
            break;
    }
}

// Runs once for each fetch outcome that applies values, possibly several times in a session. Every
// key is read again each time, and the journal entry starts from an empty record.
void FirebaseInitialize::GetRemoteData() {
    Applied applied;
    const std::string levels = Service().GetValue("LevelsOrder").StringValue();
    Engine::Debug::Log("levels json" + levels);
    applied.values["LevelsOrder"] = levels;
    // GetLevelsFromRemote logs its own warning with the precise reason, so a refusal only needs
    // adding to the kept list here and does not go through KeepPrevious.
    if (!GetLevelsFromRemote(levels)) applied.kept.push_back("LevelsOrder");

    // Both experiment values are taken as plain text. They cannot be refused, so they never appear
    // in the kept list.
    DarkThemeTest = Service().GetValue("DarkModeTest").StringValue();
    RedVignettTest = Service().GetValue("RedVignettEffectTest").StringValue();
    applied.values["DarkModeTest"] = DarkThemeTest;
    applied.values["RedVignettEffectTest"] = RedVignettTest;
    ReadLong(applied, "levelNumToShowMoreAds", [](int64_t v) { AppConstants::levelNumToShowMoreAds = v; });
    ReadLong(applied, "StopNextBtnAnimatorAfterLevelNum",
             [](int64_t v) { AppConstants::StopNextBtnAnimatorAfterLevelNum = v; });
    ReadLong(applied, "ShowRatePopUpAfterLevel", [](int64_t v) {
        // The countdown restarts from the new period.
        AppConstants::RatePopUpShownAfterLevel = v;
        AppConstants::currentLevelToShowRatePopUp = v;
    });
    ReadLong(applied, "FirstAdLaunchTimer", [](int64_t v) { AppConstants::FirstAdLaunchTimer = v; });
    ReadLong(applied, "InGameAdTimer", [](int64_t v) { AppConstants::InGameAdTimer = v; });
    ReadLong(applied, "InGameAdTimerAtMoreAds", [](int64_t v) { AppConstants::InGameAdTimerAfterMoreAdsFlag = v; });
    ReadBool(applied, "ShowAdOnRetryLevel", AppConstants::ShowAdOnRetryLevel);
    ReadBool(applied, "ShowGadsMeAd", AppConstants::showGadsmeAd);
    ReadBool(applied, "StopNextBtnAnimator", AppConstants::StopNextBtnAnimator);
    ReadBool(applied, "SkipAdOnFirstLevel", AppConstants::skipAdOnFirstLevel);
    Services::Journal::Write(RemoteKit::kRemoteJournal, {{"service", "game_values"},
                                                         {"event", "applied"},
                                                         {"values", applied.values},
                                                         {"kept", applied.kept}});

    // Raised after every target is written, so a listener sees a complete set and may override
    // part of it: NewABTestScript puts its group's cool-down over the FirstAdLaunchTimer stored
    // above. Raised earlier, that override would be lost.
    if (!Delegates::OnRemoteValuesFetched.empty()) Delegates::OnRemoteValuesFetched.Invoke();
    // Set after the listeners have returned, so on the first application code running inside the
    // event does not yet see the flag from this call.
    AbTestGameHandler::isAbTestConfigured = true;
}

// Accepts an order as a whole or not at all. With entries 3, 0, 5 and an existing asset 3, the
// loop passes 3, stops at 0 and returns nothing, with the error "level asset 0 does not exist". It
// reads no member, and the asset check is passed in, so it runs without real assets.
std::optional<LevelData> FirebaseInitialize::ReadLevelsOrder(const std::string& jsonString,
                                                             const std::function<bool(int32_t)>& assetExists,
                                                             std::string& error) {
    std::optional<LevelData> order = LevelData::FromJson(jsonString, error);
    if (!order) return std::nullopt;
    if (order->Level.empty()) {
        error = "the \"Level\" list is empty";
        return std::nullopt;
    }
    // The game indexes assets by these numbers: every one must name an authored level.
    for (int32_t asset : order->Level) {
        // The range test comes first, so assetExists is never asked about zero or a negative
        // number.
        if (asset < 1 || !assetExists(asset)) {
            error = "level asset " + std::to_string(asset) + " does not exist";
            return std::nullopt;
        }
    }
    return order;
}

bool FirebaseInitialize::GetLevelsFromRemote(const std::string& jsonString) {
    std::string error;
    // One look per distinct asset number: an order may name the same level many times.
    std::map<int32_t, bool> known;
    // Remembers the answer for missing assets as well as found ones. An order of 5, 5, 7 loads two
    // prefabs, not three. The map is captured by reference and the function is used only within
    // this call, so it cannot outlive the map.
    auto exists = [&known](int32_t asset) {
        auto it = known.find(asset);
        if (it == known.end())
            it = known.emplace(asset, Engine::Resources::Load<Engine::Prefab>(LevelAssetBuilder::AssetPath(asset)) != nullptr).first;
        return it->second;
    };
    std::optional<LevelData> order = ReadLevelsOrder(jsonString, exists, error);
    if (!order) {
        Engine::Debug::LogWarning("Remote value \"LevelsOrder\" refused (" + error + "): \"" + jsonString +
                                  "\"; the previous level order stays");
        return false;
    }
    // levelList is replaced only after the whole order has passed, so a refusal halfway through
    // cannot leave a mixed order.
    levelList = std::move(*order);
    return true;
}
