#pragma once
#include <string>
#include <vector>

namespace Analytics {

// The stand-in for the second analytics service: it takes named events with a JSON text
// payload. Each event is appended as one JSON line to "insights_events.jsonl" in the data
// folder (so a session can be read back) and kept in memory for tests.
class InsightsService {
public:
    struct Event {
        std::string name;
        std::string payload;
    };

    static void SendEvent(const std::string& name, const std::string& payload);

    // An error report: what failed (`condition`), the error's message and its stack trace.
    // Appended to the same file as one JSON line with "error" in place of "event".
    struct ErrorReport {
        std::string condition;
        std::string message;
        std::string stackTrace;
    };
    static void ReportError(const std::string& condition, const std::string& message, const std::string& stackTrace);
    static const std::vector<ErrorReport>& ReportedErrors();
    static void ClearReportedErrors();

    static const std::vector<Event>& Sent();
    static void ClearSent();
    // File name in the data folder; tests may point it elsewhere.
    static std::string FilePath();
};

}  // namespace Analytics
