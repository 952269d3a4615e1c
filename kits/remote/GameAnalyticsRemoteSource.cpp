/*
 * Fetches the remote values at most once per engine world and passes them to the analytics
 * service. Start's callback parses the document and applies its scripted result; a success is then
 * posted to MainThreadQueue, which journals the keys and delivers the values. The callback may run
 * on a transfer thread, so the file's unlocked variables are read and written on the main thread
 * alone. The generation counter ties a posted delivery to the world that asked for it.
 */
#include "kits/remote/GameAnalyticsRemoteSource.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/remote/FetchScript.h"
#include "kits/remote/MainThreadQueue.h"
#include "kits/remote/RemoteSource.h"
#include "kits/services/Journal.h"

namespace RemoteKit {
namespace {

bool s_started = false;
int s_generation = 0;
// CurrentWorld returns at least 1, so starting from 0 makes the first SyncWorld take the new-world
// path.
uint64_t s_world = 0;

// A new engine world fetches again, as a new process.
void SyncWorld() {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    if (world == s_world) return;
    s_world = world;
    s_started = false;
    ++s_generation;
}

}  // namespace

void GameAnalyticsRemoteSource::Start() {
    SyncWorld();
    if (s_started) return;
    // Set before the fetch and not cleared on failure, so a failed document is not asked for again
    // in this world.
    s_started = true;
    const int generation = s_generation;
    // With a folder source this runs inside Start; over HTTP it runs on the worker thread. It
    // therefore carries the generation by value and leaves comparing it to the posted step.
    RemoteSource::Fetch(DocumentName, [generation](FetchedDocument doc) {
        auto journalFailure = [&doc](const std::string& result, const std::string& failure) {
            Services::Journal::Write(kRemoteJournal, {{"service", "game_analytics"},
                                                      {"event", "fetched"},
                                                      {"result", result},
                                                      {"source", doc.where},
                                                      {"failure", failure}});
        };
        if (!doc.ok()) {
            journalFailure("error", std::string(FetchErrorName(doc.error)) + ": " + doc.detail);
            Engine::Debug::LogWarning(std::string("Game-analytics remote values: fetch of ") + doc.where + " failed (" +
                                      FetchErrorName(doc.error) + "): " + doc.detail);
            return;
        }
        std::string error;
        FetchScript script;
        std::map<std::string, std::string> values;
        if (!ReadServerDocument(doc.body, script, values, error)) {
            journalFailure("error", error);
            Engine::Debug::LogWarning("Game-analytics remote values: document " + doc.where + " refused: " + error);
            return;
        }
        if (script.result != ScriptedResult::Success) {
            // "never" leaves no trace, "pending" is journaled without a warning, and throttled,
            // error and invalid are both journaled and warned about.
            if (script.result != ScriptedResult::Never) journalFailure(ScriptedResultName(script.result), "scripted");
            if (script.result != ScriptedResult::Never && script.result != ScriptedResult::Pending)
                Engine::Debug::LogWarning("Game-analytics remote values: the fetch failed; the configuration stays not ready");
            return;
        }
        // The scripted latency comes on top of the real transfer time: with after 0.3 the values
        // arrive 0.3 seconds after the first frame that sees this entry.
        MainThreadQueue::Post(script.after, [generation, values = std::move(values), where = doc.where]() mutable {
            if (generation != s_generation) return;
            nlohmann::ordered_json keys = nlohmann::ordered_json::array();
            // The key names must be collected before the map is moved into the service below.
            for (const auto& [k, v] : values) keys.push_back(k);
            Services::Journal::Write(kRemoteJournal, {{"service", "game_analytics"},
                                                      {"event", "fetched"},
                                                      {"result", "success"},
                                                      {"source", where},
                                                      {"keys", keys}});
            Analytics::GameAnalyticsService::SetRemoteConfigs(std::move(values));
        });
    });
}

bool GameAnalyticsRemoteSource::ReadServerDocument(std::string_view body, FetchScript& script,
                                                   std::map<std::string, std::string>& values, std::string& error) {
    values.clear();
    // With exceptions turned off, bad JSON gives a discarded value. A throw escaping on the worker
    // thread would end the process.
    auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!FetchScript::Read(json, script, error)) return false;
    auto it = json.find("values");
    // A document without "values" is valid and gives an empty map, which a successful fetch still
    // delivers.
    if (it == json.end()) return true;
    if (!it->is_object()) {
        error = "values: must be an object";
        return false;
    }
    for (const auto& [key, v] : it->items()) {
        // Strings are taken without their JSON quotes, which dump would add; the number 3 becomes
        // "3" and true becomes "true".
        if (v.is_string()) values[key] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean()) values[key] = v.dump();
        else {
            error = "values." + key + ": must be a string, number or boolean";
            // One null, array or object refuses the whole document, so the caller gets no partial
            // set.
            values.clear();
            return false;
        }
    }
    return true;
}

bool GameAnalyticsRemoteSource::Started() {
    SyncWorld();
    return s_started;
}

void GameAnalyticsRemoteSource::ResetForTests() {
    s_started = false;
    // Makes a delivery already posted drop itself when it runs.
    ++s_generation;
}

}  // namespace RemoteKit
