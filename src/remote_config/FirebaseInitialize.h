#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/remote/AsyncResult.h"
#include "src/game/LevelData.h"

// The game's remote configuration: fetches the game's remote values from the analytics back
// end's remote configuration and applies them (level order, ad pacing, rate-dialog period,
// presentation switches, the two experiment strings), then raises
// Delegates::OnRemoteValuesFetched. Until then it holds what the scene gave it: the level
// order, and "0" for both experiments. One instance, surviving scene loads.
//
//   GetFireBaseRemortValue()  ANY THREAD (the back end's start-up calls it from its worker):
//                             touches only the remote-configuration service and the defaults
//                             it builds; does nothing while FirebaseManager::hasInitialized is
//                             false. Every later step runs on the main thread.
//   FetchDataAsync()          main thread: a fetch with a minimum cache age of 0
//   values applied            GetRemoteData, in the order of the keys below; "LevelsOrder"
//                             replaces levelList (a game manager that took the old order keeps
//                             it); a value that cannot be read as its type (a malformed or
//                             empty order, one naming an asset that does not exist, a
//                             non-numeric integer, a non-boolean boolean) is logged with its key
//                             and text, and the previous value stays.
//
// Keys: "LevelsOrder", "DarkModeTest", "RedVignettEffectTest", "levelNumToShowMoreAds",
// "StopNextBtnAnimatorAfterLevelNum", "ShowRatePopUpAfterLevel", "FirstAdLaunchTimer",
// "InGameAdTimer", "InGameAdTimerAtMoreAds", "ShowAdOnRetryLevel", "ShowGadsMeAd",
// "StopNextBtnAnimator", "SkipAdOnFirstLevel" (docs/remote-config.md).
class FirebaseInitialize : public Engine::Component {
public:
    static inline Engine::Handle<FirebaseInitialize> Instance;

    std::string DarkThemeTest = "0";
    std::string RedVignettTest = "0";
    LevelData levelList;

    // Any thread; see above.
    void GetFireBaseRemortValue();
    // Main thread.
    RemoteKit::AsyncResult FetchDataAsync();

    // The reading of a "LevelsOrder" text, on its own for tests and fuzzing: a level order
    // with at least one entry, each naming an asset that `assetExists`; nothing (and `error`)
    // otherwise.
    static std::optional<LevelData> ReadLevelsOrder(const std::string& jsonString,
                                                    const std::function<bool(int32_t)>& assetExists, std::string& error);

    void Awake() override;
    void OnDestroy() override;

private:
    void FetchComplete(const RemoteKit::AsyncResult& task);
    void GetRemoteData();
    // False when the text was refused (the previous order stays).
    bool GetLevelsFromRemote(const std::string& jsonString);
};
