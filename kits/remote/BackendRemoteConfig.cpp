/*
 * Keeps three sets of key-value text behind one mutex: in-app defaults, fetched values and active
 * values. A fetch decodes the server document into an Outcome where it arrives, then posts Finish
 * to the main thread, which updates the shared State, the cache file and the journal and completes
 * the caller's AsyncResult. Fetched values stay invisible to GetValue until ActivateAsync copies
 * them over the active ones. SyncWorld has to run before LoadCache, because a change of world
 * clears the `loaded` flag that LoadCache tests.
 */
#include "kits/remote/BackendRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "kits/remote/FetchScript.h"
#include "kits/remote/RemoteSource.h"
#include "kits/services/Journal.h"

namespace RemoteKit {
namespace {

using ValueMap = std::map<std::string, std::string>;

int64_t ToMs(WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
WallTime FromMs(int64_t ms) { return WallTime(std::chrono::milliseconds(ms)); }

// All of the service's memory, read and written under `lock`. An unset `fetched` means nothing was
// fetched yet, which differs from a fetch that brought an empty map. `fetchMs` dates `fetched` and
// `activeFetchMs` dates `active`, so ActivateAsync can tell a newer fetch from the one in force.
struct State {
    std::mutex lock;
    bool loaded = false;
    ValueMap defaults;
    ValueMap active;
    int64_t activeFetchMs = 0;
    std::optional<ValueMap> fetched;
    int64_t fetchMs = 0;
    ConfigInfo info;
    int inFlight = 0;
    uint64_t world = 0;
};

// Caller holds the lock. A new engine world starts from nothing in memory, as a new process.
void SyncWorld(State& s, uint64_t world) {
    if (s.world == world) return;
    s.world = world;
    // Only memory is dropped: the cache file stays, and clearing `loaded` makes the next LoadCache
    // read it again. Defaults have no copy on disk, so the new world has to set them again.
    s.loaded = false;
    s.defaults.clear();
    s.active.clear();
    s.activeFetchMs = 0;
    s.fetched.reset();
    s.fetchMs = 0;
    s.info = ConfigInfo{};
    s.inFlight = 0;
}

State& S() {
    static State* s = new State;  // never destroyed: a transfer may end during exit
    return *s;
}

std::string CachePath() {
    return (std::filesystem::path(Engine::Application::persistentDataPath()) / BackendRemoteConfig::CacheFileName).string();
}

// Caller holds the lock.
void LoadCache(State& s) {
    if (s.loaded) return;
    // Set before the file is touched, so a missing or unreadable cache is tried once per world and
    // not at every call.
    s.loaded = true;
    const std::string path = CachePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Read into a local first, so a cache refused halfway leaves State as it was.
    BackendRemoteConfig::CacheContents cache;
    std::string why;
    if (!BackendRemoteConfig::ReadCache(text.str(), cache, why)) {
        const std::string aside = path + ".bad";
        std::filesystem::rename(path, aside, ec);
        Engine::Debug::LogWarning("Remote config cache " + path + " is unreadable (" + why + "); set aside as " + aside +
                                  ", starting without cached values");
        return;
    }
    s.active = std::move(cache.active);
    s.activeFetchMs = cache.activeFetchMs;
    s.fetched = std::move(cache.fetched);
    s.fetchMs = cache.fetchMs;
    s.info.fetchTime = FromMs(s.fetchMs);
}

// Caller holds the lock.
void SaveCache(const State& s) {
    nlohmann::json doc;
    doc["active"] = s.active;
    doc["activeFetchMs"] = s.activeFetchMs;
    doc["fetched"] = s.fetched ? nlohmann::json(*s.fetched) : nlohmann::json(nullptr);
    doc["fetchMs"] = s.fetchMs;
    const std::string path = CachePath();
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump();
        // Flushing before the check brings out errors still hidden in the stream's buffer, such as
        // a full disk. On failure the rename is skipped, so the previous cache file stays in place
        // and the values in memory remain in force.
        out.flush();
        if (!out) {
            Engine::Debug::LogWarning("Remote config cache cannot be written: " + tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) Engine::Debug::LogWarning("Remote config cache cannot be replaced: " + path + " (" + ec.message() + ")");
}

// What a fetch came to, worked out where the document arrived.
struct Outcome {
    ScriptedResult result = ScriptedResult::Error;
    double after = 0;
    double throttledFor = 60;
    ValueMap values;
    std::string source;
    std::string failure;  // the transfer's or the document's fault, for the journal
};

// Turns one JSON value into the text kept for its key. The kind is lost on the way: the string "1"
// and the number 1 both give the text 1. A JSON null returns false and leaves `out` untouched.
bool ValueText(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_boolean()) out = v.get<bool>() ? "true" : "false";
    else if (v.is_number() || v.is_object() || v.is_array()) out = v.dump();
    else return false;
    return true;
}

// Works on its argument alone and takes no lock, because the document may arrive on a worker
// thread. Failed transfers and refused documents keep `after` at 0, so they are reported without a
// scripted delay.
Outcome Interpret(const FetchedDocument& doc) {
    Outcome o;
    o.source = doc.where;
    if (!doc.ok()) {
        o.failure = std::string(FetchErrorName(doc.error)) + ": " + doc.detail;
        // A 403 gives Invalid and a 503 gives Error. 429 is left out of the 4xx range here and
        // becomes Throttled below; with no script to read, `throttledFor` then stays at its
        // default of 60 seconds.
        if (doc.error == FetchErrorKind::NotFound ||
            (doc.error == FetchErrorKind::HttpStatus && doc.httpStatus >= 400 && doc.httpStatus < 500 && doc.httpStatus != 429))
            o.result = ScriptedResult::Invalid;
        else if (doc.error == FetchErrorKind::HttpStatus && doc.httpStatus == 429)
            o.result = ScriptedResult::Throttled;
        else
            o.result = ScriptedResult::Error;
        Engine::Debug::LogWarning(std::string("Remote config fetch of ") + doc.where + " failed (" +
                                  FetchErrorName(doc.error) + "): " + doc.detail);
        return o;
    }
    BackendRemoteConfig::ServerDocument parsed;
    std::string error;
    if (!BackendRemoteConfig::ReadServerDocument(doc.body, parsed, error)) {
        Engine::Debug::LogWarning("Remote config document " + doc.where + " refused: " + error);
        o = Outcome{};
        o.source = doc.where;
        o.failure = error;
        o.result = ScriptedResult::Error;
        return o;
    }
    const FetchScript& script = parsed.script;
    o.values = std::move(parsed.values);
    o.result = script.result;
    o.after = script.after;
    o.throttledFor = script.throttledFor;
    return o;
}

// Main thread: the fetch ends as the server said.
void Finish(const Outcome& o, const AsyncResult& result) {
    // The lock covers the state change and the cache write, and is released before the journal
    // line and the completion. State is updated first, so a continuation that calls Info() sees
    // how this fetch ended.
    State& s = S();
    std::string fault;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (s.inFlight > 0) --s.inFlight;
        const WallTime now = std::chrono::system_clock::now();
        switch (o.result) {
            case ScriptedResult::Success:
                s.fetched = o.values;
                // Cut to whole milliseconds and converted back for Info(), so the time shown now
                // equals the one a later run restores from the cache.
                s.fetchMs = ToMs(now);
                s.info.fetchTime = FromMs(s.fetchMs);
                s.info.lastFetchStatus = LastFetchStatus::Success;
                SaveCache(s);
                break;
            case ScriptedResult::Pending:
                s.info.lastFetchStatus = LastFetchStatus::Pending;
                break;
            // The failure branches leave `fetched`, `fetchMs` and the active values alone, so the
            // last good fetch can still be activated. With throttledFor at 60, a fetch that ends
            // at 12:00:00 sets throttledEndTime to 12:01:00.
            case ScriptedResult::Throttled:
                s.info.lastFetchStatus = LastFetchStatus::Failure;
                s.info.lastFetchFailureReason = FetchFailureReason::Throttled;
                s.info.throttledEndTime =
                    now + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(o.throttledFor));
                fault = "throttled";
                break;
            case ScriptedResult::Invalid:
                s.info.lastFetchStatus = LastFetchStatus::Failure;
                s.info.lastFetchFailureReason = FetchFailureReason::Invalid;
                fault = "invalid";
                break;
            case ScriptedResult::Error:
            case ScriptedResult::Never:
                s.info.lastFetchStatus = LastFetchStatus::Failure;
                s.info.lastFetchFailureReason = FetchFailureReason::Error;
                fault = "error";
                break;
        }
    }
    Services::Journal::Fields line{{"service", "game_values"}, {"event", "fetched"},
                                   {"result", ScriptedResultName(o.result)}, {"source", o.source}};
    if (!o.failure.empty()) line["failure"] = o.failure;
    if (o.result == ScriptedResult::Success) {
        nlohmann::ordered_json keys = nlohmann::ordered_json::array();
        for (const auto& [k, v] : o.values) keys.push_back(k);
        line["keys"] = keys;
    }
    Services::Journal::Write(kRemoteJournal, line);
    // Pending sets no fault, so the call completes with true although lastFetchStatus still says
    // Pending; Info() tells it from a success.
    if (fault.empty()) result.Complete(true);
    else result.Fault("fetch failed: " + fault);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

std::optional<int64_t> ConfigValue::LongValue() const {
    if (m_source == ValueSource::StaticValue) return 0;
    const char* b = m_text.data();
    const char* e = b + m_text.size();
    // from_chars takes a leading minus but no plus, so a plus is skipped by hand: "+7" gives 7.
    // The whole text must be used up: "12.5" stops at the point and gives nothing, as does a
    // number beyond 64 bits.
    if (b != e && *b == '+') ++b;
    if (b == e) return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

std::optional<bool> ConfigValue::BooleanValue() const {
    if (m_source == ValueSource::StaticValue) return false;
    const std::string t = Lower(m_text);
    for (const char* s : {"1", "true", "t", "yes", "y", "on"})
        if (t == s) return true;
    for (const char* s : {"0", "false", "f", "no", "n", "off", ""})
        if (t == s) return false;
    return std::nullopt;
}

BackendRemoteConfig& BackendRemoteConfig::DefaultInstance() {
    static BackendRemoteConfig* instance = new BackendRemoteConfig;
    return *instance;
}

AsyncResult BackendRemoteConfig::SetDefaultsAsync(const std::map<std::string, std::string>& defaults) {
    State& s = S();
    {
        std::lock_guard<std::mutex> g(s.lock);
        // LastWorld here, where the main-thread calls use CurrentWorld, since this may run on
        // another thread. The map is replaced whole: a key missing from the new one loses its old
        // default.
        SyncWorld(s, MainThreadQueue::LastWorld());
        s.defaults = defaults;
    }
    AsyncResult r;
    MainThreadQueue::Post(0, [r] { r.Complete(true); });
    return r;
}

AsyncResult BackendRemoteConfig::FetchAsync(double minimumCacheAgeSeconds) {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    State& s = S();
    AsyncResult r;
    {
        std::lock_guard<std::mutex> g(s.lock);
        SyncWorld(s, world);
        LoadCache(s);
        // With a minimum of 3600, a fetch 10 minutes old gives 600000 < 3600000 and is served from
        // the cache. A clock set back makes the age negative, and the server is asked. `fetchMs`
        // is cached on disk, so the age also counts across runs.
        const int64_t ageMs = ToMs(std::chrono::system_clock::now()) - s.fetchMs;
        if (minimumCacheAgeSeconds > 0 && s.fetched && ageMs >= 0 && double(ageMs) < minimumCacheAgeSeconds * 1000.0) {
            // Young enough: served from the cache without asking the server.
            s.info.lastFetchStatus = LastFetchStatus::Success;
            MainThreadQueue::Post(0, [r] { r.Complete(true); });
            return r;
        }
        ++s.inFlight;
        s.info.lastFetchStatus = LastFetchStatus::Pending;
    }
    RemoteSource::Fetch(DocumentName, [r, world](FetchedDocument doc) {
        Outcome o = Interpret(doc);
        // A server that never answers: the call stays pending for the rest of the run.
        if (o.result == ScriptedResult::Never) return;
        // `after` is read in the same call that moves `o`; their order does not matter, as moving
        // a double leaves its value.
        MainThreadQueue::Post(o.after, [o = std::move(o), r, world] {
            // A transfer of an earlier world (a runtime reset) has no one left to tell.
            if (MainThreadQueue::LastWorld() == world) Finish(o, r);
        });
    });
    return r;
}

AsyncResult BackendRemoteConfig::ActivateAsync() {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    State& s = S();
    bool changed = false;
    {
        std::lock_guard<std::mutex> g(s.lock);
        SyncWorld(s, world);
        LoadCache(s);
        // The time counts as well as the content: a new fetch with identical values still yields
        // true once, and activating again without another fetch yields false. `fetched` is kept
        // afterwards, because the age test in FetchAsync needs it.
        if (s.fetched && (s.fetchMs != s.activeFetchMs || s.active != *s.fetched)) {
            s.active = *s.fetched;
            s.activeFetchMs = s.fetchMs;
            changed = true;
            SaveCache(s);
        }
    }
    AsyncResult r;
    MainThreadQueue::Post(0, [r, changed] { r.Complete(changed); });
    return r;
}

ConfigInfo BackendRemoteConfig::Info() {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    SyncWorld(s, world);
    LoadCache(s);
    return s.info;
}

ConfigValue BackendRemoteConfig::GetValue(const std::string& key) {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    SyncWorld(s, world);
    LoadCache(s);
    if (auto it = s.active.find(key); it != s.active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

// Reads the fetch script first, then the values. On failure `out` may be partly filled, so it is
// meant for use only after true; Interpret discards it otherwise.
bool BackendRemoteConfig::ReadServerDocument(std::string_view body, ServerDocument& out, std::string& error) {
    out = ServerDocument{};
    auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!FetchScript::Read(json, out.script, error)) return false;
    auto values = json.find("values");
    // A document without "values" is accepted with an empty map. Activating such a fetch empties
    // the active values, and keys fall back to their defaults.
    if (values == json.end()) return true;
    if (!values->is_object()) {
        error = "values: must be an object";
        return false;
    }
    for (const auto& [key, v] : values->items()) {
        std::string text;
        // One unusable value refuses the whole document: {"a": 1, "b": null} under "values" fails
        // with an error naming values.b, and the value of a is not used either.
        if (!ValueText(v, text)) {
            error = "values." + key + ": must be a string, number, boolean, object or array";
            return false;
        }
        out.values[key] = std::move(text);
    }
    return true;
}

bool BackendRemoteConfig::ReadCache(std::string_view text, CacheContents& out, std::string& error) {
    out = CacheContents{};
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // The iterator is used without an end test, so the callers below first check that the field
    // exists.
    auto readMap = [&](const char* name, std::map<std::string, std::string>& into) {
        auto it = doc.find(name);
        if (!it->is_object()) {
            error = std::string(name) + ": must be an object of strings";
            return false;
        }
        for (const auto& [k, v] : it->items()) {
            if (!v.is_string()) {
                error = std::string(name) + "." + k + ": must be a string";
                return false;
            }
            into[k] = v.get<std::string>();
        }
        return true;
    };
    auto readMs = [&](const char* name, int64_t& into) {
        auto it = doc.find(name);
        if (it == doc.end()) return true;
        // A number above INT64_MAX is held unsigned and would not fit get<int64_t>, so it is
        // refused, as is 1.5. A missing field is no error and leaves the initial 0.
        if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX))) {
            error = std::string(name) + ": must be an integer";
            return false;
        }
        into = it->get<int64_t>();
        return true;
    };
    if (doc.contains("active") && !readMap("active", out.active)) return false;
    if (doc.contains("fetched") && !doc["fetched"].is_null()) {
        std::map<std::string, std::string> fetched;
        if (!readMap("fetched", fetched)) return false;
        out.fetched = std::move(fetched);
    }
    return readMs("activeFetchMs", out.activeFetchMs) && readMs("fetchMs", out.fetchMs);
}

void BackendRemoteConfig::ResetForTests() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.loaded = false;
    s.defaults.clear();
    s.active.clear();
    s.activeFetchMs = 0;
    s.fetched.reset();
    s.fetchMs = 0;
    s.info = ConfigInfo{};
    s.inFlight = 0;
}

std::string BackendRemoteConfig::FormatDateTime(WallTime t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[128];
    // strftime returns 0 when the text does not fit the buffer, and the caller then gets an empty
    // string.
    const size_t n = std::strftime(buf, sizeof buf, "%c", &tm);
    return std::string(buf, n);
}

}  // namespace RemoteKit
