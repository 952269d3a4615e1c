#pragma once
#include <string>

#include "engine/core/Component.h"
#include "kits/remote/CloudRemoteSettings.h"

// Fetches the ads remote settings from the cloud remote-settings service and puts them in
// force (AdsManager::SetRemoteSettings). The ads
// manager holds it as `RemoteConfig` and calls Initialize once in its start-up sequence.
//
//   Initialize()          main thread: subscribes OnFetchCompleted and requests one fetch
//   OnFetchCompleted(r)   main thread (the service raises its event there): on success reads
//                         "AdsSettings" (default "{}") and passes it to ParseData; any other
//                         status leaves the record in force alone; nothing is retried
//   ParseData(text)       logs "json file data" + text; empty: nothing; "json file data after"
//                         + text; longer than 2 characters: read over the defaults and put in
//                         force; text that is not a settings object is logged and changes
//                         nothing
// Destroyed after Initialize, it unsubscribes, so the service never calls a destroyed fetcher.
class FetchAdsRemoteSettings : public Engine::Component {
public:
    // Sent with the request; the game has no attributes to give.
    struct userAttributes {};
    struct appAttributes {};

    bool hasInitialized = false;

    void Initialize();
    void OnFetchCompleted(RemoteKit::ConfigResponse response);
    void ParseData(const std::string& data);

    void OnDestroy() override;
};
