#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Action.h"
#include "kits/remote/FetchScript.h"

// The cloud remote-settings service: fetches the application configuration from the server
// document "ads_settings.json" of the remote source and raises FetchCompleted with the
// request's status. Main thread: FetchConfigs, the event (raised at the start of a frame) and
// the reads. A fetch asked for before the cloud services core is initialised goes out once it
// is, and ends as Failed if its initialisation fails. One event per fetch, except when the
// server never answers or the core is never initialised.
//
// The server document (see docs/remote-config.md):
//     {"fetch": {"result": "success", "after": 0.3}, "settings": {"AdsSettings": {...}}}
// Scripted results: success, pending (the event reports pending), throttled / error /
// invalid (reported as failed), never. A document that cannot be read ends the fetch as
// Failed, logged; the configuration read before stays.
namespace RemoteKit {

enum class ConfigRequestStatus { None, Failed, Success, Pending };

struct ConfigResponse {
    ConfigRequestStatus requestStatus = ConfigRequestStatus::None;
};

class RuntimeConfig {
public:
    // The JSON text of the setting `key`: a string setting as it is, any other value as
    // compact JSON; `defaultValue` when the configuration has no such key.
    std::string GetJson(const std::string& key, const std::string& defaultValue) const;
};

class CloudRemoteSettings {
public:
    static constexpr const char* DocumentName = "ads_settings.json";

    static CloudRemoteSettings& Instance();

    Engine::Action<ConfigResponse> FetchCompleted;

    // The attributes travel with the request; ours have no members.
    template <class UserAttributes, class AppAttributes>
    void FetchConfigs(const UserAttributes&, const AppAttributes&) {
        StartFetch();
    }
    const RuntimeConfig& appConfig() const { return m_appConfig; }

    // The reader of the server document, on its own for tests and fuzzing: false and `error`
    // naming the field when the text is not such a document.
    static bool ReadServerDocument(std::string_view body, FetchScript& script, nlohmann::json& settings, std::string& error);

    // Forgets the configuration and every subscriber (tests).
    static void ResetForTests();

private:
    CloudRemoteSettings() = default;
    void StartFetch();
    RuntimeConfig m_appConfig;
};

}  // namespace RemoteKit
