/*
 * Keeps the process-wide facts about the application in one state object and fills them from the
 * machine on first use. Strings and the opener are copied in and out under a mutex, while flags
 * and numbers are atomics that need no lock. The background state has a lock of its own because
 * its listeners run while it is held. The data folder is worked out afresh on each request from
 * the override or the environment, and web addresses pass a filter before they reach the opener.
 */
#include "engine/platform/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/log/Debug.h"

namespace Engine {
namespace {

constexpr const char* kDefaultVersion = "0.0.0";
constexpr const char* kDefaultIdentifier = "com.plumvale.strokewise";
constexpr const char* kDataFolderName = "strokewise";

// Two locks with separate duties: `mutex` is held briefly for copying strings and isn't recursive,
// so callbacks must run outside it. `listenerMutex` is recursive, which lets a listener add or
// remove listeners from within its own call.
struct AppState {
    std::mutex mutex;  // the strings and the opener
    std::string version = kDefaultVersion;
    std::string identifier = kDefaultIdentifier;
    std::string dataPathOverride;
    std::string dataPathReported;  // the folder whose creation failure was already logged
    std::string lastURL;
    Application::URLOpener opener;

    std::atomic<bool> editor{false};
    std::atomic<SystemLanguage> language{SystemLanguage::Unknown};
    std::atomic<NetworkReachability> reachability{NetworkReachability::NotReachable};
    std::atomic<int> targetFrameRate{-1};
    std::atomic<bool> runInBackground{false};
    std::atomic<bool> focused{true};
    std::atomic<bool> inBackground{false};
    std::atomic<bool> quitRequested{false};

    // Held while the background state changes and its listeners run (see the header).
    std::recursive_mutex listenerMutex;
    // Ids grow with each registration, so walking the map visits listeners in the order they were
    // added.
    std::map<int, std::function<void(bool)>> listeners;
    int nextListener = 1;
};

// A variable set to an empty string counts as unset. The pointer belongs to the environment and
// must not be freed.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The language of messages, in the order POSIX looks the variables up.
SystemLanguage MachineLanguage() {
    // The first variable that is set decides, even if its locale isn't recognised: with
    // LC_ALL=de_DE and LANG=fr_FR, LANG is not looked at.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = Env(name)) return SystemLanguageFromLocale(v);
    return SystemLanguage::English;  // no locale set means the C locale
}

// A route to anywhere other than the local network, on an interface that is up: what a phone
// means by "reachable". Nothing is sent.
bool HasDefaultRoute() {
    // Bits of the kernel's route flags, which both tables print in hexadecimal. Flags of 0003 have
    // the up bit set and the reject bit clear, so such a route counts.
    constexpr unsigned kUp = 0x0001, kReject = 0x0200;
    std::ifstream v4("/proc/net/route");
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream in(line);
        std::string iface, dest, gateway, flags;
        if (!(in >> iface >> dest >> gateway >> flags)) continue;
        unsigned f = unsigned(std::strtoul(flags.c_str(), nullptr, 16));
        // An all-zero destination marks the default route. A local subnet route has a non-zero
        // destination and is passed over.
        if (iface != "lo" && dest == "00000000" && (f & kUp) && !(f & kReject)) return true;
    }
    std::ifstream v6("/proc/net/ipv6_route");
    while (std::getline(v6, line)) {
        std::istringstream in(line);
        std::string dest, prefix, src, srcPrefix, next, metric, ref, use, flags, iface;
        if (!(in >> dest >> prefix >> src >> srcPrefix >> next >> metric >> ref >> use >> flags >> iface)) continue;
        unsigned f = unsigned(std::strtoul(flags.c_str(), nullptr, 16));
        // The IPv6 table writes addresses as 32 hex digits without colons. The prefix length must
        // be 00 as well, since a longer prefix on a zero address isn't a default route. Reject
        // entries are skipped because they discard traffic.
        if (iface != "lo" && prefix == "00" && dest == std::string(32, '0') && (f & kUp) && !(f & kReject)) return true;
    }
    return false;
}

std::string DefaultDataPath() {
    namespace fs = std::filesystem;
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / kDataFolderName).string();
    const char* home = Env("HOME");
    // Without HOME the user database is asked, and if that has no entry either, the folder goes
    // under the current directory.
    if (!home) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home) return (fs::path(home) / ".local" / "share" / kDataFolderName).string();
    return (fs::current_path() / kDataFolderName).string();
}

// Takes the state as a parameter because State() calls it while its static is still being
// initialised, and calling State() again from here would re-enter that initialisation. For the
// same reason the background state is left out; ResetToDefaults handles it through
// SetInBackground.
void SetMachineDefaults(AppState& s) {
    {
        std::lock_guard lock(s.mutex);
        s.version = kDefaultVersion;
        s.identifier = kDefaultIdentifier;
        s.dataPathOverride.clear();
        s.dataPathReported.clear();
        s.lastURL.clear();
        s.opener = nullptr;
    }
    s.editor = false;
    s.language = MachineLanguage();
    s.reachability = HasDefaultRoute() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                       : NetworkReachability::NotReachable;
    s.targetFrameRate = -1;
    s.runInBackground = false;
    s.focused = true;
    s.quitRequested = false;
}

AppState& State() {
    // The language rules run this initialiser once even if several threads arrive together, so no
    // caller sees the state before the machine defaults are in.
    static AppState* state = [] {
        auto* s = new AppState();  // never destroyed: kit threads may read it during exit
        SetMachineDefaults(*s);
        return s;
    }();
    return *state;
}

bool HasScheme(const std::string& url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Web and mail addresses only, with no spaces or control characters that a launcher could
// read as something else; never a file, a program or an option.
bool IsOpenableURL(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    for (std::string_view web : {"http", "https"})
        if (HasScheme(url, web)) return url.size() > web.size() + 3 && url.compare(web.size(), 3, "://") == 0;
    // "mailto:" alone is 7 characters long, so at least one more is required.
    return HasScheme(url, "mailto") && url.size() > 7;
}

}  // namespace

std::string Application::version() {
    std::lock_guard lock(State().mutex);
    return State().version;
}
void Application::SetVersion(std::string version) {
    std::lock_guard lock(State().mutex);
    State().version = std::move(version);
}

std::string Application::identifier() {
    std::lock_guard lock(State().mutex);
    return State().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    std::lock_guard lock(State().mutex);
    State().identifier = std::move(identifier);
}

std::string Application::platform() {
    utsname u{};
    if (uname(&u) == 0) return u.sysname;
    return "Unknown";
}

bool Application::isEditor() { return State().editor; }
void Application::SetIsEditor(bool editor) { State().editor = editor; }

SystemLanguage Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(SystemLanguage language) { State().language = language; }

NetworkReachability Application::internetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

bool Application::runInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool run) { State().runInBackground = run; }

bool Application::isFocused() { return State().focused; }
void Application::SetFocused(bool focused) { State().focused = focused; }

bool Application::isInBackground() { return State().inBackground; }

void Application::SetInBackground(bool inBackground) {
    AppState& s = State();
    std::lock_guard lock(s.listenerMutex);
    // Swapping and comparing in one step means that setting the state it already has calls nobody.
    if (s.inBackground.exchange(inBackground) == inBackground) return;
    // The ids are collected first because a listener may change the map during the loop. One added
    // in this round isn't in the list and hears of the next change instead.
    std::vector<int> ids;
    for (auto& [id, listener] : s.listeners) ids.push_back(id);
    for (int id : ids) {
        auto it = s.listeners.find(id);
        if (it == s.listeners.end()) continue;  // removed by an earlier listener
        auto listener = it->second;  // a copy: the listener may remove itself
        listener(inBackground);
    }
}

int Application::AddStateListener(std::function<void(bool inBackground)> listener) {
    AppState& s = State();
    std::lock_guard lock(s.listenerMutex);
    // Ids start at 1 and aren't handed out again after a removal, so an old id can't remove a
    // later listener.
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Application::RemoveStateListener(int id) {
    AppState& s = State();
    std::lock_guard lock(s.listenerMutex);
    // An unknown or already removed id is ignored.
    s.listeners.erase(id);
}

// Returns the path even when the folder can't be created, so callers must expect file operations
// in it to fail. PreparePersistentDataPath is the variant that reports the failure.
std::string Application::persistentDataPath() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    std::string path = s.dataPathOverride.empty() ? DefaultDataPath() : s.dataPathOverride;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        // Creation is tried again on each call, but repeated failures for the same folder are
        // logged once rather than every time.
        if (ec && s.dataPathReported != path) {
            s.dataPathReported = path;
            Debug::LogError("Application: cannot create the data folder '" + path + "': " + ec.message());
        }
    }
    return path;
}

bool Application::PreparePersistentDataPath(std::string& error) {
    std::string path;
    {
        AppState& s = State();
        std::lock_guard lock(s.mutex);
        path = s.dataPathOverride.empty() ? DefaultDataPath() : s.dataPathOverride;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        // Something that isn't a folder already has this name, which gets a clearer message than a
        // failed creation would.
        if (std::filesystem::exists(path, ec)) {
            error = "the data folder '" + path + "' is not a folder";
            return false;
        }
        std::filesystem::create_directories(path, ec);
        if (ec || !std::filesystem::is_directory(path)) {
            error = "cannot create the data folder '" + path + "': " + (ec ? ec.message() : "not a folder");
            return false;
        }
    }
    // Opening a real file also catches cases that permission bits don't show, such as a read-only
    // file system.
    const std::filesystem::path probe = std::filesystem::path(path) / ".write-test";
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        error = "cannot write in the data folder '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    // A failed removal lands in `ec` and is ignored, since writing has been proved by then.
    std::filesystem::remove(probe, ec);
    return true;
}

// An empty path brings back the default folder. Nothing is created until the folder is next asked
// for.
void Application::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(State().mutex);
    State().dataPathOverride = std::move(path);
}

// Just raises a flag, which stays up until ResetToDefaults lowers it.
void Application::Quit() { State().quitRequested = true; }
bool Application::IsQuitRequested() { return State().quitRequested; }

void Application::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Debug::LogError("Application: refused to open '" + url + "': only http, https and mailto addresses are opened");
        return;
    }
    // The opener is copied out and called after the lock is released, so it may itself call
    // LastOpenedURL or SetURLOpener without deadlocking. A refused address returns before this
    // point and leaves the last one unchanged.
    URLOpener opener;
    {
        std::lock_guard lock(State().mutex);
        State().lastURL = url;
        opener = State().opener;
    }
    Debug::Log("Application: opening " + url);
    if (opener) opener(url);
}

std::string Application::LastOpenedURL() {
    std::lock_guard lock(State().mutex);
    return State().lastURL;
}

void Application::SetURLOpener(URLOpener opener) {
    std::lock_guard lock(State().mutex);
    State().opener = std::move(opener);
}

void Application::ResetToDefaults() {
    SetMachineDefaults(State());
    // Comes last so that listeners told of the return to the foreground already find the other
    // defaults in place.
    SetInBackground(false);
}

}  // namespace Engine
