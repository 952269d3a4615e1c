/*
 * Decides the player's timer group at start, stores it in PlayerPrefs and applies its first-ad
 * cool-down. ApplyGroup works from the stored number, so Start must settle the group first; the
 * remote-values event later runs the same method again. The subscription follows enabling and
 * disabling.
 */
#include "src/remote_config/NewABTestScript.h"

#include <exception>
#include <string>

#include "engine/log/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/remote_config/AdsRemoteSettings.h"

using Analytics::GameAnalyticsService;
using Engine::PlayerPrefs;

void NewABTestScript::Awake() { instance = this; }

void NewABTestScript::OnEnable() { Delegates::OnRemoteValuesFetched.Subscribe(this, &NewABTestScript::ApplyGroup); }

void NewABTestScript::OnDisable() { Delegates::OnRemoteValuesFetched.Unsubscribe(this, &NewABTestScript::ApplyGroup); }

void NewABTestScript::Start() {
    FirstAdLaunchTimerTest();
    ApplyGroup();
}

int32_t NewABTestScript::StoredGroup() {
    const int g = PlayerPrefs::GetInt(StoredKey, 0);
    // Anything outside 0 to 3 counts as the control group, which also keeps the array index in
    // ApplyGroup within bounds.
    return g >= 0 && g <= 3 ? g : 0;
}

void NewABTestScript::FirstAdLaunchTimerTest() {
    const int32_t test = AdsRemoteSettings::InForce().FirstAdLaunchTest;
    switch (test) {
        case 0: PlayerPrefs::SetInt(StoredKey, 0); return;
        case 2: PlayerPrefs::SetInt(StoredKey, 1); return;
        case 3: PlayerPrefs::SetInt(StoredKey, 2); return;
        case 4: PlayerPrefs::SetInt(StoredKey, 3); return;
        default: break;
    }
    // Reads the raw number, so a stored value such as 7 is not kept as a group and leads to a new
    // draw.
    const int stored = PlayerPrefs::GetInt(StoredKey, 0);
    if (stored >= 1 && stored <= 3) return;
    try {
        GameAnalyticsService::RemoteConfigsUpdated();
        if (!GameAnalyticsService::IsRemoteConfigsReady()) {
            PlayerPrefs::SetInt(StoredKey, 0);
            return;
        }
        const std::string value = GameAnalyticsService::GetRemoteConfigsValueAsString("FirstAdLaunch", "0");
        if (value.empty() || value == "0") PlayerPrefs::SetInt(StoredKey, 0);
        else if (value == "1") PlayerPrefs::SetInt(StoredKey, 1);
        else if (value == "2") PlayerPrefs::SetInt(StoredKey, 2);
        else if (value == "3") PlayerPrefs::SetInt(StoredKey, 3);
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Remoteconfig exception=>") + e.what());
    }
}

void NewABTestScript::ApplyGroup() {
    const int32_t group = StoredGroup();
    // Group 0 has no entry, hence the shift by one: group 2 reads index 1 and gets 30 seconds.
    if (group >= 1) AppConstants::FirstAdLaunchTimer = groupCoolDownSeconds[size_t(group - 1)];
    // Start and the remote-values event both come here. The cool-down is written each time, but
    // the group is reported once per component.
    if (!m_reported) {
        m_reported = true;
        AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"TimerAdValuesTest", "Group" + std::to_string(group)});
    }
}
