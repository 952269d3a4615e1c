#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// How a scripted server ends a fetch. Each remote document may carry a "fetch" object:
//
//     "fetch": {"result": "throttled", "after": 2.5, "throttledFor": 3600}
//
// "result" is one of "success" (the default), "pending", "throttled", "error", "invalid" and
// "never" (the fetch never completes); "after" is the latency in seconds of the engine's real
// time (default 0, at most one hour); "throttledFor" is how long a throttle lasts, in seconds
// from the fetch (default 60). Every service maps the result onto its own outcomes.
namespace RemoteKit {

enum class ScriptedResult { Success, Pending, Throttled, Error, Invalid, Never };

const char* ScriptedResultName(ScriptedResult result);

// Every fetch outcome of the three services is one line of this journal in the data folder:
// {"service": "game_values" | "ads_settings" | "game_analytics", "event": "fetched",
//  "result": ..., "source": path or address, ...}; the game adds what it applied.
constexpr const char* kRemoteJournal = "remote_values.jsonl";

struct FetchScript {
    ScriptedResult result = ScriptedResult::Success;
    double after = 0;
    double throttledFor = 60;

    // Reads the "fetch" member of `document` (absent: the defaults). False, with `error`
    // naming the field, when it is malformed.
    static bool Read(const nlohmann::json& document, FetchScript& out, std::string& error);
};

}  // namespace RemoteKit
