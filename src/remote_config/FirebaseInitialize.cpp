#include "src/remote_config/FirebaseInitialize.h"

#include <cstdint>
#include <functional>
#include <map>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "src/analytics/FirebaseManager.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/remote_config/AbTestGameHandler.h"

using RemoteKit::AsyncResult;
using RemoteKit::BackendRemoteConfig;

namespace {

BackendRemoteConfig& Service() { return BackendRemoteConfig::DefaultInstance(); }

void KeepPrevious(const std::string& key, const std::string& text, const char* expected) {
    Engine::Debug::LogWarning("Remote value \"" + key + "\" is not " + expected + ": \"" + text +
                              "\"; the previous value stays");
}

void ReadLong(const char* key, const std::function<void(int64_t)>& write) {
    const RemoteKit::ConfigValue v = Service().GetValue(key);
    if (auto n = v.LongValue()) write(*n);
    else KeepPrevious(key, v.StringValue(), "an integer");
}

void ReadBool(const char* key, bool& target) {
    const RemoteKit::ConfigValue v = Service().GetValue(key);
    if (auto b = v.BooleanValue()) target = *b;
    else KeepPrevious(key, v.StringValue(), "a boolean");
}

}  // namespace

void FirebaseInitialize::Awake() {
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
    if (Instance.Get() == this) Instance = nullptr;
}

void FirebaseInitialize::GetFireBaseRemortValue() {
    if (!FirebaseManager::hasInitialized) return;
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
    return fetch;
}

void FirebaseInitialize::FetchComplete(const AsyncResult&) {
    // The last-fetch information decides, not the task: a throttled or failed fetch still
    // applies the values the service holds as active.
    const RemoteKit::ConfigInfo info = Service().Info();
    switch (info.lastFetchStatus) {
        case RemoteKit::LastFetchStatus::Success:
            Service().ActivateAsync().ContinueWithOnMainThread([](const AsyncResult&) {
                FirebaseInitialize* self = Instance.Get();
                if (!self) return;
                Engine::Debug::Log("Remote data loaded and ready (last fetch time " +
                                   BackendRemoteConfig::FormatDateTime(Service().Info().fetchTime) + ").");
                self->GetRemoteData();
            });
            break;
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

void FirebaseInitialize::GetRemoteData() {
    const std::string levels = Service().GetValue("LevelsOrder").StringValue();
    Engine::Debug::Log("levels json" + levels);
    GetLevelsFromRemote(levels);

    DarkThemeTest = Service().GetValue("DarkModeTest").StringValue();
    RedVignettTest = Service().GetValue("RedVignettEffectTest").StringValue();
    ReadLong("levelNumToShowMoreAds", [](int64_t v) { AppConstants::levelNumToShowMoreAds = v; });
    ReadLong("StopNextBtnAnimatorAfterLevelNum", [](int64_t v) { AppConstants::StopNextBtnAnimatorAfterLevelNum = v; });
    ReadLong("ShowRatePopUpAfterLevel", [](int64_t v) {
        // The countdown restarts from the new period.
        AppConstants::RatePopUpShownAfterLevel = v;
        AppConstants::currentLevelToShowRatePopUp = v;
    });
    ReadLong("FirstAdLaunchTimer", [](int64_t v) { AppConstants::FirstAdLaunchTimer = v; });
    ReadLong("InGameAdTimer", [](int64_t v) { AppConstants::InGameAdTimer = v; });
    ReadLong("InGameAdTimerAtMoreAds", [](int64_t v) { AppConstants::InGameAdTimerAfterMoreAdsFlag = v; });
    ReadBool("ShowAdOnRetryLevel", AppConstants::ShowAdOnRetryLevel);
    ReadBool("ShowGadsMeAd", AppConstants::showGadsmeAd);
    ReadBool("StopNextBtnAnimator", AppConstants::StopNextBtnAnimator);
    ReadBool("SkipAdOnFirstLevel", AppConstants::skipAdOnFirstLevel);

    if (!Delegates::OnRemoteValuesFetched.empty()) Delegates::OnRemoteValuesFetched.Invoke();
    AbTestGameHandler::isAbTestConfigured = true;
}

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
        if (asset < 1 || !assetExists(asset)) {
            error = "level asset " + std::to_string(asset) + " does not exist";
            return std::nullopt;
        }
    }
    return order;
}

void FirebaseInitialize::GetLevelsFromRemote(const std::string& jsonString) {
    std::string error;
    // One look per distinct asset number: an order may name the same level many times.
    std::map<int32_t, bool> known;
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
        return;
    }
    levelList = std::move(*order);
}
