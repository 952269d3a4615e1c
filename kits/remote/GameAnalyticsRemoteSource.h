#pragma once

// Loads the game-analytics service's remote values from the server document
// "game_analytics.json" of the remote source and hands them to the service
// (Analytics::GameAnalyticsService::SetRemoteConfigs), which from then on reports its remote
// configuration ready. Started once per process when the Loading scene is built; main thread;
// the values reach the service on the main thread at the start of a frame.
//
// The server document (see docs/remote-config.md):
//     {"fetch": {"result": "success", "after": 0.2}, "values": {"FirstAdLaunch": "2"}}
// Values are kept as text (numbers and booleans as their JSON text). Any result but success,
// an unreadable document or a failed transfer is logged and leaves the configuration not
// ready; nothing is retried.
#include <map>
#include <string>
#include <string_view>

#include "kits/remote/FetchScript.h"

namespace RemoteKit {

class GameAnalyticsRemoteSource {
public:
    static constexpr const char* DocumentName = "game_analytics.json";

    // Main thread. The first call per process fetches; later calls do nothing.
    static void Start();
    static bool Started();
    static void ResetForTests();
    // The reader of the server document, on its own for tests and fuzzing.
    static bool ReadServerDocument(std::string_view body, FetchScript& script, std::map<std::string, std::string>& values,
                                   std::string& error);
};

}  // namespace RemoteKit
