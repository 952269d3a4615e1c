#include "kits/remote/GameAnalyticsRemoteSource.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/remote/FetchScript.h"
#include "kits/remote/MainThreadQueue.h"
#include "kits/remote/RemoteSource.h"

namespace RemoteKit {
namespace {

bool s_started = false;
int s_generation = 0;

}  // namespace

void GameAnalyticsRemoteSource::Start() {
    if (s_started) return;
    s_started = true;
    MainThreadQueue::Attach();
    const int generation = s_generation;
    RemoteSource::Fetch(DocumentName, [generation](FetchedDocument doc) {
        if (!doc.ok()) {
            Engine::Debug::LogWarning(std::string("Game-analytics remote values: fetch of ") + doc.where + " failed (" +
                                      FetchErrorName(doc.error) + "): " + doc.detail);
            return;
        }
        auto json = nlohmann::json::parse(doc.body, nullptr, false);
        std::string error;
        FetchScript script;
        std::map<std::string, std::string> values;
        if (json.is_discarded() || !json.is_object()) error = "not a JSON object";
        else if (!FetchScript::Read(json, script, error)) {
        } else if (json.contains("values") && !json["values"].is_object()) error = "values: must be an object";
        else if (json.contains("values")) {
            for (const auto& [key, v] : json["values"].items()) {
                if (v.is_string()) values[key] = v.get<std::string>();
                else if (v.is_number() || v.is_boolean()) values[key] = v.dump();
                else {
                    error = "values." + key + ": must be a string, number or boolean";
                    break;
                }
            }
        }
        if (!error.empty()) {
            Engine::Debug::LogWarning("Game-analytics remote values: document " + doc.where + " refused: " + error);
            return;
        }
        if (script.result != ScriptedResult::Success) {
            if (script.result != ScriptedResult::Never && script.result != ScriptedResult::Pending)
                Engine::Debug::LogWarning("Game-analytics remote values: the fetch failed; the configuration stays not ready");
            return;
        }
        MainThreadQueue::Post(script.after, [generation, values = std::move(values)]() mutable {
            if (generation != s_generation) return;
            Analytics::GameAnalyticsService::SetRemoteConfigs(std::move(values));
        });
    });
}

bool GameAnalyticsRemoteSource::Started() { return s_started; }

void GameAnalyticsRemoteSource::ResetForTests() {
    s_started = false;
    ++s_generation;
}

}  // namespace RemoteKit
