/*
 * Appends time-stamped entries to a log file and hands out one persistent random id per data
 * folder. Calls from the bridge enter through the lambdas of Definition, which check their
 * arguments and forward to the static methods that C++ callers use directly. Log text goes through
 * Entry and then Append; an id request tries memory, then the file, then makes a new UUID and
 * stores it. Both paths share the state behind State(), with one mutex for each, so a slow id file
 * never holds up logging.
 */
#include "kits/native/PVMonetization.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <set>

#include "engine/log/Debug.h"
#include "engine/os/OsBridgeException.h"
#include "engine/platform/Application.h"

namespace Native {
namespace {
namespace fs = std::filesystem;

struct PluginState {
    std::mutex logMutex;
    std::set<std::string> unwritableLogs;  // warned about once each
    std::mutex idMutex;
    // Kept beside the id so that a change of data folder misses the cache instead of returning the
    // other folder's id.
    std::string idPath;  // the file the cached id belongs to
    std::string id;
};
PluginState& State() {
    static PluginState* state = new PluginState;  // loggers may run while statics are destroyed
    return *state;
}

// strftime has no fraction of a second, so the milliseconds are appended by hand: 1234 ms after
// the epoch gives "1970-01-01T00:00:01.234Z".
std::string TimeStamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime would share one static buffer between threads, and Append formats its entry before
    // taking the log mutex.
    gmtime_r(&seconds, &utc);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, int(millis));
    return out;
}

// One entry: continuation lines are indented, so a text cannot forge an entry of its own.
std::string Entry(const char* level, const std::string& text) {
    std::string out = TimeStamp() + " " + level + " ";
    out.reserve(out.size() + text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // The '\r' of a "\r\n" pair is dropped because its '\n' follows; a lone '\r' becomes
            // '\n', so it is indented too. "a\r\nb" ends up as "a\n\tb\n".
            if (i + 1 < text.size() && text[i + 1] == '\n') continue;
            c = '\n';
        }
        out += c;
        if (c == '\n') out += '\t';
    }
    out += '\n';
    return out;
}

// The finished entry goes out in one write under the mutex, so entries of different threads do not
// mix. The file is opened anew for each entry, so one deleted meanwhile is created again.
void Append(const char* level, const std::string& text) {
    std::string path = PVMonetization::LogFilePath();
    std::string entry = Entry(level, text);
    PluginState& s = State();
    std::lock_guard lock(s.logMutex);
    FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fwrite(entry.data(), 1, entry.size(), f) == entry.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts too. It stands first
    // in the expression because the file must be closed even after a failed write.
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (!ok && s.unwritableLogs.insert(path).second)
        Engine::Debug::LogWarning("Native: cannot append to the monetization log '" + path + "'");
}

// Accepts lower-case digits only, the form NewUuid writes; an upper-case UUID in the file
// therefore counts as damaged.
bool IsUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string NewUuid() {
    std::random_device source;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t r = source();
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = uint8_t(r >> (8 * k));
    }
    // The low four bits stay random: 0xAB becomes 0x4B.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // The low six bits stay random: 0xFF becomes 0xBF.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23, where IsUuid
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

enum class Stored { Valid, Missing, Damaged };

// Sets `id` only when it returns Valid. A file that exists but cannot be opened reads as empty
// text and so counts as Damaged.
Stored ReadId(const std::string& path, std::string& id) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return Stored::Missing;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (!in.bad() && IsUuid(text)) {
        id = text;
        return Stored::Valid;
    }
    return Stored::Damaged;
}

// Writes a new id so that, of two runs making one at once, only the first lands: the file
// appears whole (hard link of a finished temporary file) and an existing one is never replaced.
bool StoreNewId(const std::string& path, const std::string& id) {
    // The temporary file sits in the target's own folder, since neither a hard link nor a rename
    // can cross file systems. Process id and random part keep concurrent writers apart.
    std::string tmp = path + ".tmp." + std::to_string(getpid()) + "." + NewUuid().substr(0, 8);
    std::string text = id + "\n";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    // The bytes are forced to disk before the final name exists, so a crash cannot leave that name
    // on a half-written id.
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(fileno(f)) == 0;
    if (f) ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) {
        fs::create_hard_link(tmp, path, ec);
        if (ec && ec != std::errc::file_exists) {
            // A file system without hard links: a rename is still whole, if not exclusive.
            ec.clear();
            fs::rename(tmp, path, ec);
            ok = !ec;
        } else {
            // An error left here is file_exists: another run was first. Returning false sends
            // GetAdvertisingId to read that run's id.
            ok = !ec;
        }
    }
    std::error_code ignored;
    // After a link this drops only the second name of the file; after a rename there is nothing
    // left to remove, hence the ignored error.
    fs::remove(tmp, ignored);
    return ok;
}

}  // namespace

std::string PVMonetization::LogFilePath() {
    return (fs::path(Engine::Application::persistentDataPath()) / "monetization.log").string();
}

std::string PVMonetization::AdvertisingIdPath() {
    return (fs::path(Engine::Application::persistentDataPath()) / "advertising_id").string();
}

void PVMonetization::LogMessage(const std::string& text) { Append("INFO", text); }

void PVMonetization::LogError(const std::string& text) { Append("ERROR", text); }

std::string PVMonetization::GetAdvertisingId() {
    std::string path = AdvertisingIdPath();
    PluginState& s = State();
    // Held through reading and storing, so two threads asking first cannot each make an id.
    std::lock_guard lock(s.idMutex);
    if (s.idPath == path && !s.id.empty()) return s.id;

    std::string id;
    Stored stored = ReadId(path, id);
    if (stored == Stored::Damaged) {
        std::string aside = path + ".bad";
        std::error_code ec;
        // Takes the first free name: ".bad", then ".bad.1", ".bad.2". Moving the file also clears
        // the path, which StoreNewId's hard link would otherwise find taken.
        for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".bad." + std::to_string(n);
        fs::rename(path, aside, ec);
        Engine::Debug::LogError("Native: the advertising id file '" + path + "' is damaged; kept as '" + aside +
                                "', a new id is made");
    }
    if (stored != Stored::Valid) {
        id = NewUuid();
        if (!StoreNewId(path, id)) {
            std::string theirs;
            if (ReadId(path, theirs) == Stored::Valid) {
                id = theirs;  // another run made one first
            } else {
                Engine::Debug::LogWarning("Native: cannot store the advertising id in '" + path +
                                          "'; it holds for this run only");
            }
        }
    }
    // Cached even when storing failed, so the id stays the same for the rest of the run.
    s.idPath = path;
    s.id = id;
    return id;
}

// The next GetAdvertisingId goes back to the file. The set of logs already warned about is kept.
void PVMonetization::ForgetProcessState() {
    PluginState& s = State();
    std::lock_guard lock(s.idMutex);
    s.idPath.clear();
    s.id.clear();
}

Engine::OsClassDefinition PVMonetization::Definition() {
    using Engine::OsArgs;
    using Engine::OsClassDefinition;
    using Engine::OsValue;
    OsClassDefinition def(ClassName);
    def.AddStaticMethod("logMessage", [](const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "logMessage");
        // A null argument is logged as the text "null".
        LogMessage(args[0].AsOptionalString().value_or("null"));
        return OsValue();
    });
    def.AddStaticMethod("logError", [](const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "logError");
        LogError(args[0].AsOptionalString().value_or("null"));
        return OsValue();
    });
    // The phone's version takes the activity (it needs a context); the desktop has no use for it
    // but checks that it is one.
    def.AddStaticMethod("getAdvertisingId", [](const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 1, "getAdvertisingId");
        if (!args.empty()) args[0].AsInstance();
        return OsValue(GetAdvertisingId());
    });
    return def;
}

}  // namespace Native
