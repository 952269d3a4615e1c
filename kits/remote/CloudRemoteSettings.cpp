/*
 * Fetches a JSON document of settings, holds the last successful one in memory and hands out
 * single keys as text. StartFetch puts itself off until the services core is up, Interpret decodes
 * the answer where it arrives, and the `raise` closure then runs on the main thread to journal it,
 * swap in the settings and invoke FetchCompleted. Nothing is kept on disk, so GetJson returns the
 * caller's defaults until a fetch of this run succeeds.
 */
#include "kits/remote/CloudRemoteSettings.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "kits/remote/CloudServicesCore.h"
#include "kits/remote/FetchScript.h"
#include "kits/remote/MainThreadQueue.h"
#include "kits/remote/RemoteSource.h"
#include "kits/services/Journal.h"

namespace RemoteKit {
namespace {

// The configuration in force; main thread only (written from the main-thread completion).
nlohmann::json s_settings = nlohmann::json::object();
// Raised by SyncWorld and ResetForTests when they empty the settings. A fetch remembers the number
// it began with, so an answer from before the change is recognised and dropped.
int s_generation = 0;
uint64_t s_world = 0;

// A new engine world starts with no configuration, as a new process.
void SyncWorld() {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    if (world == s_world) return;
    s_world = world;
    s_settings = nlohmann::json::object();
    ++s_generation;
}

const char* StatusName(ConfigRequestStatus s) {
    switch (s) {
        case ConfigRequestStatus::None: return "none";
        case ConfigRequestStatus::Failed: return "failed";
        case ConfigRequestStatus::Success: return "success";
        case ConfigRequestStatus::Pending: return "pending";
    }
    return "unknown";
}

struct Outcome {
    std::string source;
    ConfigRequestStatus status = ConfigRequestStatus::Failed;
    bool never = false;
    double after = 0;
    nlohmann::json settings;  // set on success
};

// May run off the main thread, so it builds an Outcome and leaves s_settings alone. A failed
// transfer or refused document returns the default status Failed with no delay.
Outcome Interpret(const FetchedDocument& doc) {
    Outcome o;
    o.source = doc.where;
    if (!doc.ok()) {
        Engine::Debug::LogWarning(std::string("Remote settings fetch of ") + doc.where + " failed (" +
                                  FetchErrorName(doc.error) + "): " + doc.detail);
        return o;
    }
    std::string error;
    FetchScript script;
    nlohmann::json settings;
    if (!CloudRemoteSettings::ReadServerDocument(doc.body, script, settings, error)) {
        Engine::Debug::LogWarning("Remote settings document " + doc.where + " refused: " + error);
        return o;
    }
    o.after = script.after;
    switch (script.result) {
        case ScriptedResult::Success:
            o.status = ConfigRequestStatus::Success;
            o.settings = std::move(settings);
            break;
        case ScriptedResult::Pending: o.status = ConfigRequestStatus::Pending; break;
        case ScriptedResult::Never: o.never = true; break;
        // Throttled, Invalid and Error are not told apart here; listeners see Failed for each.
        default: o.status = ConfigRequestStatus::Failed; break;
    }
    return o;
}

}  // namespace

std::string RuntimeConfig::GetJson(const std::string& key, const std::string& defaultValue) const {
    SyncWorld();
    auto it = s_settings.find(key);
    if (it == s_settings.end()) return defaultValue;
    // A string comes back without quotes, other kinds as compact JSON. A key stored as null gives
    // "null", not the default.
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

CloudRemoteSettings& CloudRemoteSettings::Instance() {
    static CloudRemoteSettings* instance = new CloudRemoteSettings;
    return *instance;
}

void CloudRemoteSettings::StartFetch() {
    SyncWorld();
    const int generation = s_generation;
    auto raise = [generation](Outcome o) {
        if (generation != s_generation) return;
        Services::Journal::Write(kRemoteJournal, {{"service", "ads_settings"},
                                                  {"event", "fetched"},
                                                  {"result", StatusName(o.status)},
                                                  {"source", o.source}});
        // Replaced whole, and before the event, so a listener that calls GetJson already sees the
        // new settings. Any other status keeps the earlier ones.
        if (o.status == ConfigRequestStatus::Success) s_settings = std::move(o.settings);
        ConfigResponse response;
        response.requestStatus = o.status;
        Instance().FetchCompleted.Invoke(response);
    };
    if (CloudServicesCore::State() != ServicesInitializationState::Initialized) {
        // Asked for before the core is up: the request goes out once it is.
        CloudServicesCore::WhenInitialized([this, raise](bool initialized) {
            if (initialized) {
                // Starts over from the top, so the generation is the one in force when the core
                // came up.
                StartFetch();
                return;
            }
            Engine::Debug::LogWarning("Remote settings fetch failed: the cloud services core did not initialise");
            // A default Outcome is Failed with an empty source, so listeners get their event
            // though no request was sent.
            raise(Outcome{});
        });
        return;
    }
    RemoteSource::Fetch(DocumentName, [raise](FetchedDocument doc) {
        Outcome o = Interpret(doc);
        if (o.never) return;
        const double after = o.after;
        MainThreadQueue::Post(after, [raise, o = std::move(o)]() mutable { raise(std::move(o)); });
    });
}

bool CloudRemoteSettings::ReadServerDocument(std::string_view body, FetchScript& script, nlohmann::json& settings,
                                             std::string& error) {
    settings = nlohmann::json::object();
    auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!FetchScript::Read(json, script, error)) return false;
    // Without "settings" the document is still valid and yields an empty object, which on success
    // clears the earlier settings.
    if (auto it = json.find("settings"); it != json.end()) {
        if (!it->is_object()) {
            error = "settings: must be an object";
            return false;
        }
        settings = *it;
    }
    return true;
}

void CloudRemoteSettings::ResetForTests() {
    s_settings = nlohmann::json::object();
    // Makes answers still on their way fail the generation test in `raise`.
    ++s_generation;
    Instance().FetchCompleted.Clear();
}

}  // namespace RemoteKit
