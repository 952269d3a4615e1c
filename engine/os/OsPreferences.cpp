/*
 * Holds string and 32-bit integer preferences in memory, backed by one JSON file. Each access
 * locks the shared state and calls Ensure, which loads the file when its path differs from the one
 * loaded last. Changes all go through Apply, which edits the maps and rewrites the whole file
 * through a temporary one.
 */
#include "engine/os/OsPreferences.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace Engine {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

struct PrefsState {
    std::mutex mutex;
    std::string loadedPath;
    std::map<std::string, OsPreferences::Value> values;
    // Entries of a kind this store does not know (written by a later version, say): kept and
    // written back untouched.
    Json unknown = Json::object();
};
PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string AsideName(const std::string& path) {
    std::string aside = path + ".bad";
    // Counts up to a free name so earlier copies survive: with ".bad" and ".bad.1" taken, the
    // result ends in ".bad.2".
    for (int n = 1; fs::exists(aside); ++n) aside = path + ".bad." + std::to_string(n);
    return aside;
}

// The caller holds s.mutex. The path is recorded first, so a missing or unreadable file counts as
// loaded and is not tried again on each access.
void Load(PrefsState& s, const std::string& path) {
    s.loadedPath = path;
    s.values.clear();
    s.unknown = Json::object();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches; an empty file ends up there too.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        std::string aside = AsideName(path);
        fs::rename(path, aside, ec);
        Debug::LogError("OS preferences: '" + path + "' is not a preferences file; kept as '" + aside +
                        "', starting with empty preferences");
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            s.values[key] = value.get<std::string>();
        } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
            s.values[key] = int32_t(value.get<int64_t>());
        } else {
            // Booleans, fractions, nested values and integers such as 3000000000, above the limit
            // of 2147483647, land here.
            s.unknown[key] = value;
        }
    }
}

void Ensure(PrefsState& s) {
    std::string path = OsPreferences::FilePath();
    // Only a changed path triggers a load, so edits made to the file from outside go unseen while
    // the path stays the same.
    if (path != s.loadedPath) Load(s, path);
}

bool Write(PrefsState& s) {
    Json doc = s.unknown;
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int32_t>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    // The replace handler substitutes invalid UTF-8, where dump would by default throw.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string tmp = s.loadedPath + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    // The data is forced to disk before the rename, so the real name does not point at a
    // half-written file after a crash.
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(fileno(f)) == 0;
    // fclose stands first so that it runs even after a failed write.
    if (f) ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, s.loadedPath, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        Debug::LogError("OS preferences: cannot write '" + s.loadedPath + "'; changes are kept for this session only");
        return false;
    }
    return true;
}
}  // namespace

std::string OsPreferences::FilePath() {
    return (fs::path(Application::persistentDataPath()) / "os_preferences.json").string();
}

std::optional<OsPreferences::Value> OsPreferences::Get(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Ensure(s);
    // Entries held in `unknown` are not searched, so they read as absent.
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

bool OsPreferences::Contains(const std::string& key) { return Get(key).has_value(); }

void OsPreferences::SetString(const std::string& key, const std::string& value) { Apply({{key, Value(value)}}, false); }

void OsPreferences::SetInt(const std::string& key, int32_t value) { Apply({{key, Value(value)}}, false); }

void OsPreferences::Remove(const std::string& key) { Apply({{key, std::nullopt}}, false); }

void OsPreferences::Apply(const std::map<std::string, std::optional<Value>>& changes, bool clearFirst) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Ensure(s);
    // Clearing comes before the changes, so values put in the same batch survive it: clearing {a}
    // while setting b leaves just b.
    if (clearFirst) {
        s.values.clear();
        s.unknown = Json::object();
    }
    for (auto& [key, value] : changes) {
        // Without this, removing a key of an unknown kind would leave it in the file, since Write
        // starts from `unknown`.
        s.unknown.erase(key);
        if (value)
            s.values[key] = *value;
        else
            s.values.erase(key);
    }
    // After a failed write the maps keep the changes, and the next Apply writes them again with
    // its own.
    Write(s);
}

}  // namespace Engine
