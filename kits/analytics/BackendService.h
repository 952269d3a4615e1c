#pragma once
#include <string>
#include <vector>

namespace Analytics {

// The stand-in for the analytics back end: it takes named events. Each event is appended as
// one JSON line to "backend_events.jsonl" in the data folder (so a session can be read back)
// and kept in memory for tests.
class BackendService {
public:
    struct Event {
        std::string name;
    };

    // An event without parameters.
    static void LogEvent(const std::string& name);

    static const std::vector<Event>& Logged();
    static void ClearLogged();
    static std::string FilePath();
};

}  // namespace Analytics
