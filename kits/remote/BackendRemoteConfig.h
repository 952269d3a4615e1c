#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "kits/remote/AsyncResult.h"
#include "kits/remote/FetchScript.h"

// The analytics back end's remote configuration service: in-app defaults, a fetch from the
// server document "game_values.json" of the remote source, information about the last fetch,
// activation of the fetched values, and the active value of a key with the service's
// conversions.
//
// Threads: SetDefaultsAsync may be called from any thread (the back end's start-up calls it
// from its own worker); every other call is for the main thread. Completions and
// continuations arrive on the main thread (AsyncResult, MainThreadQueue), at the start of a
// frame; an HTTP transfer runs on a worker thread of the remote source. Nothing is retried.
//
// Caching between runs: the fetched and the activated values, with their fetch time, are kept
// in "<data folder>/remote_config.json" (written whole to a temporary file, then renamed over
// the old one), so a later run whose fetch is throttled or fails still has the values of the
// last activation. A cache file that cannot be read is logged, set aside as
// "remote_config.json.bad" and the service starts empty.
//
// The server document (see docs/remote-config.md):
//     {"fetch": {"result": "success", "after": 0.5}, "values": {"LevelsOrder": {"Level": [3, 1, 2]},
//      "DarkModeTest": "1", "InGameAdTimer": 40, "ShowAdOnRetryLevel": true}}
// Values are kept as text, as the real kind keeps them: strings as they are, numbers and
// booleans as their JSON text, objects and arrays as compact JSON. A document that is not such
// an object ends the fetch as a failure of reason error; a missing document (no file, HTTP 404)
// or another 4xx status as invalid; HTTP 429 as throttled; other failures as error.
namespace RemoteKit {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

using WallTime = std::chrono::system_clock::time_point;

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
    WallTime throttledEndTime{};   // meaningful after a throttled fetch
    WallTime fetchTime{};          // the last successful fetch (epoch when none yet)
};

// One active value with the service's conversions. A key with no value at all (StaticValue)
// reads as "", 0 and false.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : m_text(std::move(text)), m_source(source) {}

    const std::string& StringValue() const { return m_text; }
    ValueSource Source() const { return m_source; }
    // Decimal digits with an optional sign, in 64-bit range; nothing for any other text.
    std::optional<int64_t> LongValue() const;
    // "1", "true", "t", "yes", "y", "on" and "0", "false", "f", "no", "n", "off", "" (any
    // case); nothing for any other text.
    std::optional<bool> BooleanValue() const;

private:
    std::string m_text;
    ValueSource m_source = ValueSource::StaticValue;
};

class BackendRemoteConfig {
public:
    static constexpr const char* DocumentName = "game_values.json";
    static constexpr const char* CacheFileName = "remote_config.json";

    static BackendRemoteConfig& DefaultInstance();

    // Any thread. Replaces the in-app defaults; completes on the main thread.
    AsyncResult SetDefaultsAsync(const std::map<std::string, std::string>& defaults);
    // Fetches from the server unless the fetched values are younger than
    // `minimumCacheAgeSeconds` (0: always fetch). While it runs, the last-fetch status is
    // pending. Completes (faulted on failure) once the last-fetch information is updated.
    AsyncResult FetchAsync(double minimumCacheAgeSeconds);
    // Makes the fetched values active; the result is true when they were not active yet.
    AsyncResult ActivateAsync();

    ConfigInfo Info();
    ConfigValue GetValue(const std::string& key);

    // The readers of outside text, on their own for tests and fuzzing. False and `error`
    // naming the field when the text is not what it must be.
    struct ServerDocument {
        FetchScript script;
        std::map<std::string, std::string> values;
    };
    static bool ReadServerDocument(std::string_view body, ServerDocument& out, std::string& error);
    struct CacheContents {
        std::map<std::string, std::string> active;
        int64_t activeFetchMs = 0;
        std::optional<std::map<std::string, std::string>> fetched;
        int64_t fetchMs = 0;
    };
    static bool ReadCache(std::string_view text, CacheContents& out, std::string& error);

    // Forgets everything in memory as at a new process start (the cache file stays); tests.
    static void ResetForTests();

    // The platform's default text of a date and time (the C library's "%c", local time).
    static std::string FormatDateTime(WallTime t);

private:
    BackendRemoteConfig() = default;
};

}  // namespace RemoteKit
