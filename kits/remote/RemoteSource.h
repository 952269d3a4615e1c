#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Where the three remote services find their server documents: a folder (default: the
// asset folder's "remote/") or an http(s) address, set once at start-up by `--remote SOURCE`.
// The documents are "game_values.json" (the analytics back end's remote configuration),
// "ads_settings.json" (the cloud remote settings) and "game_analytics.json" (the
// game-analytics service's remote values); docs/remote-config.md describes their form.
//
// Over HTTP a document is fetched with libcurl on a worker thread of its own, with a connect
// time limit, a total time limit and a cap on the body's size. An HTTP error status, a time
// limit reached, a body cut short, a body over the cap or a transport failure end that fetch
// with the matching error kind and a detail text; nothing is retried here, and no frame ever
// waits for a transfer. A folder document is a small local file read at once.
namespace RemoteKit {

struct FetchLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    size_t maxBodyBytes = 256 * 1024;
};

enum class FetchErrorKind {
    None,        // the body arrived whole
    NotFound,    // no such file in the folder, or HTTP 404
    HttpStatus,  // any other status outside 200-299 (see httpStatus)
    TimedOut,    // the connect or total time limit was reached
    Truncated,   // the transfer ended before the announced length
    TooLarge,    // the body passed the size cap
    Transport,   // cannot connect, resolve, read the file, or the transfer was aborted
};

const char* FetchErrorName(FetchErrorKind kind);

struct FetchedDocument {
    FetchErrorKind error = FetchErrorKind::None;
    int httpStatus = 0;       // HTTP only
    std::string body;         // only when error is None
    std::string detail;       // what went wrong, for the log
    std::string where;        // the file path or address, for the log
    bool ok() const { return error == FetchErrorKind::None; }
};

class RemoteSource {
public:
    // Main thread, at start-up. A folder or an address starting with http:// or https://;
    // empty means the default folder. False (and `error`) when an address is not well formed
    // or a folder does not exist; the source in force is then unchanged.
    static bool Set(const std::string& source, std::string& error);
    // The source in force (the default folder until Set).
    static std::string Get();
    static bool IsHttp();
    static void SetLimits(const FetchLimits& limits);
    static FetchLimits Limits();
    // Back to the default folder and limits (tests).
    static void Reset();

    // Main thread. Fetches `fileName` (one of the three document names) from the source.
    // A folder document is read before Fetch returns and `done` runs inside the call; an
    // HTTP document is fetched on a worker thread and `done` runs on that thread.
    using Done = std::function<void(FetchedDocument)>;
    static void Fetch(const std::string& fileName, Done done);

    // Aborts running transfers and joins their threads (at exit and between tests). Their
    // `done` still runs, with the Transport kind.
    static void Shutdown();
    // Transfers still running (tests).
    static int ActiveTransfers();
};

}  // namespace RemoteKit
