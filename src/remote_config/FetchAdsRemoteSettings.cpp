/*
 * Subscribes to the service's completion event before requesting the fetch, so the answer cannot
 * arrive unheard. A successful answer's JSON text goes to a parser that replaces the ads settings
 * as a whole or leaves them untouched. hasInitialized pairs teardown with set-up.
 */
#include "src/remote_config/FetchAdsRemoteSettings.h"

#include "engine/log/Debug.h"
#include "src/ads/AdsManager.h"
#include "src/remote_config/AdsRemoteSettings.h"

using RemoteKit::CloudRemoteSettings;

void FetchAdsRemoteSettings::Initialize() {
    hasInitialized = true;
    CloudRemoteSettings::Instance().FetchCompleted.Subscribe(this, &FetchAdsRemoteSettings::OnFetchCompleted);
    CloudRemoteSettings::Instance().FetchConfigs(userAttributes{}, appAttributes{});
}

void FetchAdsRemoteSettings::OnFetchCompleted(RemoteKit::ConfigResponse response) {
    if (response.requestStatus != RemoteKit::ConfigRequestStatus::Success) return;
    ParseData(CloudRemoteSettings::Instance().appConfig().GetJson("AdsSettings", "{}"));
}

void FetchAdsRemoteSettings::ParseData(const std::string& data) {
    Engine::Debug::Log("json file data" + data);
    if (data.empty()) return;
    Engine::Debug::Log("json file data after" + data);
    // The fallback text "{}" is exactly 2 characters long, so it stops here; otherwise it would be
    // parsed and put plain defaults over the settings in force.
    if (data.size() <= 2) return;
    std::string error;
    if (auto settings = AdsRemoteSettings::FromJson(data, error)) {
        AdsManager::SetRemoteSettings(*settings);
    } else {
        Engine::Debug::LogWarning("AdsSettings refused (" + error + "); the settings in force stay: " + data);
    }
}

void FetchAdsRemoteSettings::OnDestroy() {
    if (hasInitialized)
        CloudRemoteSettings::Instance().FetchCompleted.Unsubscribe(this, &FetchAdsRemoteSettings::OnFetchCompleted);
}
