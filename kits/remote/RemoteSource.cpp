/*
 * Fetches a named document from a folder or over HTTP and hands the outcome to the caller's
 * callback as a FetchedDocument, with failures as error kinds. Folder reads finish inside Fetch,
 * while each HTTP request gets its own thread, recorded in a shared list. One lock guards the
 * source, the limits and that list; no transfer or callback runs under it. Finished threads are
 * joined by the next HTTP Fetch, the remaining ones by Shutdown.
 */
#include "kits/remote/RemoteSource.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>

#include <curl/curl.h>

#include "engine/assets/Resources.h"

namespace RemoteKit {
namespace {

// The worker keeps a reference to its own Transfer, so the object must stay at one address until
// the thread is joined; the list's nodes ensure that.
struct Transfer {
    std::thread thread;
    std::atomic<bool> finished{false};
};

struct State {
    std::mutex lock;
    std::string source;  // empty: the default folder
    FetchLimits limits;
    std::list<Transfer> transfers;
    // Atomic because curl's progress callback reads it on worker threads without taking the lock.
    std::atomic<bool> aborting{false};
};

State& S() {
    static State* s = new State;  // never destroyed: worker threads may outlive static destruction order
    return *s;
}

bool IsHttpAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

std::string DefaultFolder() { return (std::filesystem::path(Engine::Resources::root()) / "remote").string(); }

FetchedDocument ReadFile(const std::string& folder, const std::string& fileName, size_t cap) {
    FetchedDocument doc;
    doc.where = (std::filesystem::path(folder) / fileName).string();
    std::error_code ec;
    // The error-code overload does not throw. A directory of that name also ends as NotFound.
    if (!std::filesystem::is_regular_file(doc.where, ec)) {
        doc.error = FetchErrorKind::NotFound;
        doc.detail = "no such file";
        return doc;
    }
    const auto size = std::filesystem::file_size(doc.where, ec);
    if (ec) {
        doc.error = FetchErrorKind::Transport;
        doc.detail = ec.message();
        return doc;
    }
    // A file exactly at the cap passes: with the default limit 262144 bytes are read and 262145
    // are refused.
    if (size > cap) {
        doc.error = FetchErrorKind::TooLarge;
        doc.detail = "file of " + std::to_string(size) + " bytes is over the cap of " + std::to_string(cap);
        return doc;
    }
    std::ifstream in(doc.where, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened sets the fail bit without end-of-file and ends as Transport,
    // while an empty file gives an empty body and no error.
    if (!in && !in.eof()) {
        doc.error = FetchErrorKind::Transport;
        doc.detail = "cannot read the file";
        return doc;
    }
    doc.body = text.str();
    return doc;
}

struct Sink {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Tested before appending, so the buffer does not grow past the cap. The flag lets HttpGet
    // tell this stop from other write errors.
    if (sink->body.size() + n > sink->cap) {
        sink->overCap = true;
        return 0;  // makes curl stop with a write error
    }
    sink->body.append(data, n);
    return n;
}

// A non-zero return makes curl abort the transfer, which HttpGet then reports as Transport.
int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return S().aborting.load() ? 1 : 0; }

void InitCurlOnce() {
    static std::once_flag once;
    // curl's global set-up has to be done before worker threads use the library, so Fetch calls
    // this before starting one.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FetchedDocument HttpGet(const std::string& url, const FetchLimits& limits) {
    FetchedDocument doc;
    doc.where = url;
    CURL* h = curl_easy_init();
    if (!h) {
        doc.error = FetchErrorKind::Transport;
        doc.detail = "cannot start a transfer";
        return doc;
    }
    // The sink and the error buffer are handed to curl by address and must outlive the handle,
    // which is cleaned up before this function returns.
    Sink sink;
    sink.cap = limits.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Only web addresses, also after a redirect: the address comes from outside the program.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 3L);
    // Keeps curl from using signals for time limits, as signals are unsuitable with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Refuses early when the server announces too large a size; OnBody enforces the cap when no
    // size is announced.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // The progress callback is not called unless progress is switched on, and without it Shutdown
    // would have to wait for the time limits.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(h);
    doc.httpStatus = int(status);
    const std::string reason = errorText[0] ? errorText : curl_easy_strerror(rc);
    // curl counts a 404 or 500 as a completed transfer, so the HTTP status has to be checked
    // separately.
    if (rc == CURLE_OK) {
        if (status == 404) {
            doc.error = FetchErrorKind::NotFound;
            doc.detail = "HTTP 404";
        } else if (status < 200 || status > 299) {
            doc.error = FetchErrorKind::HttpStatus;
            doc.detail = "HTTP " + std::to_string(status);
        } else {
            doc.body = std::move(sink.body);
        }
    } else if (sink.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
        // Checked ahead of the other codes, because a stop by OnBody returns a plain write error
        // that would otherwise be reported as Transport.
        doc.error = FetchErrorKind::TooLarge;
        doc.detail = "body over the cap of " + std::to_string(limits.maxBodyBytes) + " bytes";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        doc.error = FetchErrorKind::TimedOut;
        doc.detail = reason;
    } else if (rc == CURLE_PARTIAL_FILE) {
        doc.error = FetchErrorKind::Truncated;
        doc.detail = reason;
    } else {
        // Covers the rest, including failed connections, too many redirects and an abort by
        // Shutdown.
        doc.error = FetchErrorKind::Transport;
        doc.detail = reason;
    }
    return doc;
}

// The caller holds the lock. The join is short because `finished` is the worker's last step, and
// it must come before the erase: destroying a joinable thread ends the process.
void ReapFinished(State& s) {
    for (auto it = s.transfers.begin(); it != s.transfers.end();) {
        if (it->finished.load()) {
            it->thread.join();
            it = s.transfers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

const char* FetchErrorName(FetchErrorKind kind) {
    switch (kind) {
        case FetchErrorKind::None: return "none";
        case FetchErrorKind::NotFound: return "not found";
        case FetchErrorKind::HttpStatus: return "HTTP error";
        case FetchErrorKind::TimedOut: return "time limit";
        case FetchErrorKind::Truncated: return "truncated";
        case FetchErrorKind::TooLarge: return "over the size cap";
        case FetchErrorKind::Transport: return "transport";
    }
    return "unknown";
}

bool RemoteSource::Set(const std::string& source, std::string& error) {
    if (!source.empty()) {
        if (IsHttpAddress(source)) {
            const size_t hostStart = source.find("://") + 3;
            if (hostStart >= source.size() || source[hostStart] == '/' ||
                source.find_first_of(" \t\r\n") != std::string::npos) {
                error = "not a well-formed http(s) address: " + source;
                return false;
            }
        } else if (source.find("://") != std::string::npos) {
            error = "only folders and http(s) addresses are supported: " + source;
            return false;
        } else {
            std::error_code ec;
            if (!std::filesystem::is_directory(source, ec)) {
                error = "no such folder: " + source;
                return false;
            }
        }
    }
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.source = source;
    return true;
}

std::string RemoteSource::Get() {
    std::string source;
    {
        State& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        source = s.source;
    }
    // An empty source is resolved on each call, so the default follows the current asset root.
    return source.empty() ? DefaultFolder() : source;
}

bool RemoteSource::IsHttp() { return IsHttpAddress(Get()); }

void RemoteSource::SetLimits(const FetchLimits& limits) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.limits = limits;
}

FetchLimits RemoteSource::Limits() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.limits;
}

void RemoteSource::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.source.clear();
    s.limits = FetchLimits{};
}

void RemoteSource::Fetch(const std::string& fileName, Done done) {
    // Get and Limits each take the lock, which is not recursive, so they must be called before
    // Fetch takes it. The worker then uses these copies, and later changes do not affect a running
    // transfer.
    const std::string source = Get();
    const FetchLimits limits = Limits();
    if (!IsHttpAddress(source)) {
        done(ReadFile(source, fileName, limits.maxBodyBytes));
        return;
    }
    std::string url = source;
    // A source ending in "/v1" gives "/v1/ads_settings.json"; without the added slash the two
    // names would run together.
    if (url.back() != '/') url += '/';
    url += fileName;
    InitCurlOnce();
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    ReapFinished(s);
    // The lock is held until the thread is assigned, so Shutdown cannot pick up an entry whose
    // thread is still unset.
    Transfer& t = s.transfers.emplace_back();
    t.thread = std::thread([url, limits, done = std::move(done), &t] {
        done(HttpGet(url, limits));
        // Set after the callback returns, so a transfer still counts as active while its callback
        // runs.
        t.finished = true;
    });
}

void RemoteSource::Shutdown() {
    State& s = S();
    std::list<Transfer> running;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.aborting = true;
        // Splicing moves the nodes without relocating them, so the workers' references stay valid.
        // The joins happen outside the lock because a callback may call back into this class.
        running.splice(running.end(), s.transfers);
    }
    for (Transfer& t : running)
        if (t.thread.joinable()) t.thread.join();
    // Cleared after all joins; clearing it earlier could let a transfer miss the abort. Later
    // fetches then work normally.
    s.aborting = false;
}

int RemoteSource::ActiveTransfers() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    int n = 0;
    // Finished transfers stay listed until they are joined, so the list's size would count too
    // many.
    for (const Transfer& t : s.transfers)
        if (!t.finished.load()) ++n;
    return n;
}

}  // namespace RemoteKit
