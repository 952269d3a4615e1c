#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Analytics {

// The stand-in for the analytics back end: the service that takes the revenue events and
// serves the game's remote configuration. The game uses its log level, its asynchronous
// check-and-fix of platform dependencies, the collection switch, named events with typed
// parameters and the consent settings. Its remote configuration is a service of its own
// (kits/remote/BackendRemoteConfig), started by the game once this one is up.
//
// Threads: every call may come from any thread, except the start of the dependency check
// (main thread). The check completes on the kit's own worker thread (never the caller's,
// never the main thread), after the latency of the services profile's "analytics" section,
// with the status that section sets; its continuation runs there too and must touch only
// thread-safe state. A check is never retried by the kit; the caller starts another.
// Reset() drops a check that has not completed, and so does a new engine world (a runtime
// reset): its continuation is never run.
//
// Journal: every call appends one JSON object to "backend_events.jsonl" in the data
// folder: kit calls as {"call": ...}, named events as {"event": name, "params": [...]}
// with the parameters in the order they were given, each {"name": ..., "value": ...}
// (integers, doubles and strings keep their JSON type; a double is written so that it
// reads back to the same bits). A copy of every named event is kept in memory for tests.
class BackendService {
public:
    static constexpr const char* kFileName = "backend_events.jsonl";

    enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

    // What the dependency check reports. Only Available lets the back end work.
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdateRequired,
        UnavailableUpdating,
        UnavailableOther,
    };

    enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
    enum class ConsentStatus { Granted, Denied };
    // One consent setting: the types in the order given, each with its status.
    using ConsentSettings = std::vector<std::pair<ConsentType, ConsentStatus>>;

    // A typed parameter of a named event.
    struct Parameter {
        std::string name;
        std::variant<int64_t, double, std::string> value;
        Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
        Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
        Parameter(std::string n, int v) : name(std::move(n)), value(int64_t(v)) {}
        Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
        Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    };

    struct Event {
        std::string name;
        std::vector<Parameter> params;
    };

    static void SetLogLevel(LogLevel level);
    static LogLevel GetLogLevel();

    // Main thread. Starts the check; `continuation` gets the status on the kit's worker
    // thread. The status and the latency are read from the services profile now.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool IsAnalyticsCollectionEnabled();

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, std::vector<Parameter> params);

    static void SetConsent(const ConsentSettings& consent);
    // The last consent setting given (empty before the first).
    static ConsentSettings LastConsent();

    // A copy of the named events logged so far, oldest first.
    static std::vector<Event> Logged();
    static void ClearLogged();

    // True on the kit's worker thread (for tests and for asserting where a call runs).
    static bool IsKitThread();
    // Checks started but not yet completed.
    static int PendingChecks();

    // Back to a fresh kit: pending checks dropped, log level, collection switch, consent and
    // the in-memory events forgotten. For tests and a world reset.
    static void Reset();

    static std::string FilePath();
};

std::string_view ToString(BackendService::LogLevel level);
std::string_view ToString(BackendService::DependencyStatus status);
std::string_view ToString(BackendService::ConsentType type);
std::string_view ToString(BackendService::ConsentStatus status);
// The profile's spelling ("available", "unavailable_missing", ...); nullopt when unknown.
std::optional<BackendService::DependencyStatus> DependencyStatusFromString(std::string_view text);

}  // namespace Analytics
