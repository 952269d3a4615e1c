#include "engine/storage/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <variant>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace Engine {
namespace {

// Journal and sync modes. The file runs in write-ahead-log mode with synchronous=FULL:
// - Atomic: a transaction becomes visible only through a WAL commit frame whose checksum
//   matches, so a crash in the middle of a write leaves the previous value, never a torn one.
// - Durable: with FULL the WAL is fsynced at every commit, so a value whose Set returned is on
//   the disk even after a power loss (NORMAL would only survive a crash of the process).
// - One fsync per commit. Every Set is its own transaction, so this matters: a rollback
//   journal needs about four syncs per commit, and in DELETE mode it is durable against power
//   loss only with synchronous=EXTRA (FULL does not sync the directory after the journal is
//   unlinked, so a power loss right after the commit could bring the journal back and roll
//   the committed value back).
// Where WAL cannot be used (a file system without shared memory), the store falls back to the
// rollback journal with synchronous=EXTRA, which gives the same guarantees more slowly.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"  // 0 int, 1 float, 2 string
    " value NOT NULL"          // no declared type: SQLite keeps the value as bound
    ") WITHOUT ROWID";
constexpr int kBusyTimeoutMs = 2000;  // another instance of the game writing the same file

enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };
using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

struct Store {
    std::mutex mutex;
    bool started = false;  // a file was chosen (lazily or by Open) since the last Close
    std::string path;
    sqlite3* db = nullptr;  // null while the file cannot be used: changes then stay pending
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    ValueMap values;                            // what the getters see
    std::set<std::string, std::less<>> pending; // keys whose latest change is not on disk yet
    bool pendingDeleteAll = false;
};

Store& TheStore() {
    static Store* store = new Store();  // never destroyed: kit threads may still call at exit
    return *store;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Errors that say the file's content cannot be used as a store. Others (busy, permissions,
// I/O, a full disk) say nothing about the data in it, which must then stay where it is.
bool IsBadFileCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Opened {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    ValueMap values;
    std::string error;
    bool badFile = false;
};

void Finalize(sqlite3_stmt*& stmt) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
}

void Discard(Opened& o) {
    Finalize(o.upsert);
    Finalize(o.erase);
    Finalize(o.eraseAll);
    sqlite3_close(o.db);
    o.db = nullptr;
}

bool Fail(Opened& o, int rc, bool schemaError = false) {
    o.error = o.db ? sqlite3_errmsg(o.db) : sqlite3_errstr(rc);
    o.badFile = schemaError || IsBadFileCode(rc);
    Discard(o);
    return false;
}

// Runs a statement that returns rows of one text column.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool LoadRows(Opened& o) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(o.db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Fail(o, rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                        size_t(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_int(stmt, 1);
        int type = sqlite3_column_type(stmt, 2);
        bool ok = false;
        if (kind == KindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                o.values[key] = int(v);
                ok = true;
            }
        } else if (kind == KindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            o.values[key] = float(sqlite3_column_double(stmt, 2));
            ok = true;
        } else if (kind == KindString && type == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(stmt, 2);
            o.values[key] = std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, 2)));
            ok = true;
        }
        // A row that does not fit stays in the file untouched; only this session ignores it.
        if (!ok) Debug::LogWarning("PlayerPrefs: ignoring the stored value of key " + Quoted(key) + ": its type is not valid");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return Fail(o, rc);
    return true;
}

// Opens the file, checks it and reads every value. On failure the connection is closed and
// `badFile` tells whether the content itself is unusable.
Opened OpenFile(const std::string& path) {
    Opened o;
    int rc = sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        Fail(o, rc);
        return o;
    }
    sqlite3_extended_result_codes(o.db, 1);
    sqlite3_busy_timeout(o.db, kBusyTimeoutMs);

    // Checks first, before anything is written: a file found unusable is moved aside unchanged.
    // The first read fails on a file that is not a database; a crashed writer's log is
    // recovered here.
    std::vector<std::string> check;
    rc = QueryTexts(o.db, "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) {
        Fail(o, rc);
        return o;
    }
    if (check.size() != 1 || check[0] != "ok") {
        Discard(o);
        o.error = "integrity check: " + (check.empty() ? std::string("no result") : check[0]);
        o.badFile = true;
        return o;
    }
    // A database of another shape (a "prefs" table without our columns) is unusable as well.
    std::vector<std::string> table;
    rc = QueryTexts(o.db, "SELECT sql FROM sqlite_schema WHERE name = 'prefs'", table);
    if (rc != SQLITE_OK) {
        Fail(o, rc);
        return o;
    }
    if (!table.empty()) {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(o.db, "SELECT key, kind, value FROM prefs", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            Fail(o, rc, (rc & 0xff) == SQLITE_ERROR);
            return o;
        }
    }

    std::vector<std::string> mode;
    rc = QueryTexts(o.db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) {
        Fail(o, rc);
        return o;
    }
    const char* sync = "PRAGMA synchronous=FULL";
    if (mode.empty() || mode[0] != "wal") {
        Debug::LogWarning("PlayerPrefs: write-ahead log not available for " + Quoted(path) +
                          "; using a rollback journal with full syncs");
        std::vector<std::string> ignored;
        QueryTexts(o.db, "PRAGMA journal_mode=DELETE", ignored);
        sync = "PRAGMA synchronous=EXTRA";
    }
    if ((rc = sqlite3_exec(o.db, sync, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        Fail(o, rc);
        return o;
    }

    if ((rc = sqlite3_exec(o.db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        Fail(o, rc);
        return o;
    }
    struct { const char* sql; sqlite3_stmt** stmt; } statements[] = {
        {"INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &o.upsert},
        {"DELETE FROM prefs WHERE key = ?1", &o.erase},
        {"DELETE FROM prefs", &o.eraseAll},
    };
    for (auto& s : statements) {
        if ((rc = sqlite3_prepare_v2(o.db, s.sql, -1, s.stmt, nullptr)) != SQLITE_OK) {
            Fail(o, rc);
            return o;
        }
    }
    LoadRows(o);
    return o;
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file and its journal files to a free "<path>.corrupt-<time>" name, so that the
// old data stays readable (SQLite finds the moved log beside the moved file). Returns the new
// name, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::string base = path + ".corrupt-" + Timestamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code sidecar;
        if (fs::exists(path + suffix, sidecar)) fs::rename(path + suffix, aside + suffix, sidecar);
        if (sidecar) Debug::LogError("PlayerPrefs: could not move " + Quoted(path + suffix) + ": " + sidecar.message());
    }
    return aside;
}

bool Step(Store& s, sqlite3_stmt* stmt, std::string_view what) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Debug::LogError("PlayerPrefs: could not " + std::string(what) + " in " + Quoted(s.path) + ": " +
                    sqlite3_errmsg(s.db));
    return false;
}

bool WriteValue(Store& s, std::string_view key, const Value& value) {
    sqlite3_stmt* st = s.upsert;
    sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(st, 2, KindInt);
        sqlite3_bind_int(st, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(st, 2, KindFloat);
        sqlite3_bind_double(st, 3, double(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(st, 2, KindString);
        sqlite3_bind_text64(st, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return Step(s, st, "store key " + Quoted(key));
}

bool EraseKey(Store& s, std::string_view key) {
    sqlite3_bind_text64(s.erase, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return Step(s, s.erase, "delete key " + Quoted(key));
}

// Writes every change that did not reach the disk, in one transaction.
bool FlushPending(Store& s) {
    if (s.pending.empty() && !s.pendingDeleteAll) return true;
    if (!s.db) return false;
    if (sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Debug::LogError("PlayerPrefs: could not write " + Quoted(s.path) + ": " + sqlite3_errmsg(s.db));
        return false;
    }
    bool ok = true;
    if (s.pendingDeleteAll) {
        ok = Step(s, s.eraseAll, "delete all keys");
        for (auto it = s.values.begin(); ok && it != s.values.end(); ++it) ok = WriteValue(s, it->first, it->second);
    } else {
        for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) {
            auto v = s.values.find(*it);
            ok = v != s.values.end() ? WriteValue(s, *it, v->second) : EraseKey(s, *it);
        }
    }
    if (ok && sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        s.pending.clear();
        s.pendingDeleteAll = false;
        return true;
    }
    if (ok) Debug::LogError("PlayerPrefs: could not commit to " + Quoted(s.path) + ": " + sqlite3_errmsg(s.db));
    sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Uses the file at `path`. Changes made while no file could be used are laid over what the
// file holds and written to it.
bool Start(Store& s, const std::string& path) {
    s.started = true;
    s.path = path;
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    Opened o = OpenFile(path);
    if (!o.db && o.badFile) {
        std::string moveError;
        std::string aside = MoveAside(path, moveError);
        if (aside.empty()) {
            Debug::LogError("PlayerPrefs: the settings file " + Quoted(path) + " is corrupt (" + o.error +
                            ") and could not be moved aside (" + moveError +
                            "); settings are kept in memory for this session");
            return false;
        }
        Debug::LogError("PlayerPrefs: the settings file " + Quoted(path) + " is corrupt (" + o.error +
                        "); it was moved to " + Quoted(aside) + " and an empty store was started");
        o = OpenFile(path);
    }
    if (!o.db) {
        Debug::LogError("PlayerPrefs: cannot open the settings file " + Quoted(path) + " (" + o.error +
                        "); settings are kept in memory until they can be saved");
        return false;
    }

    if (s.pendingDeleteAll) o.values.clear();
    for (const std::string& key : s.pending) {
        auto v = s.values.find(key);
        if (v != s.values.end()) o.values[key] = v->second;
        else o.values.erase(key);
    }
    s.db = o.db;
    s.upsert = o.upsert;
    s.erase = o.erase;
    s.eraseAll = o.eraseAll;
    s.values = std::move(o.values);
    FlushPending(s);
    return true;
}

void Stop(Store& s) {
    if (s.db && !FlushPending(s))
        Debug::LogError("PlayerPrefs: " + std::to_string(s.pending.size()) +
                        " changes could not be written to " + Quoted(s.path) + " before closing it");
    else if (!s.db && (!s.pending.empty() || s.pendingDeleteAll))
        Debug::LogError("PlayerPrefs: changes made while " + Quoted(s.path) + " could not be opened are dropped");
    Finalize(s.upsert);
    Finalize(s.erase);
    Finalize(s.eraseAll);
    if (s.db) sqlite3_close(s.db);  // the last connection checkpoints and removes the log
    s.db = nullptr;
    s.values.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.started = false;
    s.path.clear();
}

void EnsureStarted(Store& s) {
    if (!s.started) Start(s, (std::filesystem::path(Application::persistentDataPath()) / "settings.db").string());
}

void Set(std::string_view key, Value value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) it = s.values.emplace(std::string(key), value).first;
    else it->second = value;
    if (s.db && WriteValue(s, key, it->second)) {
        if (auto p = s.pending.find(key); p != s.pending.end()) s.pending.erase(p);
    } else {
        s.pending.emplace(key);
    }
}

template <typename T>
T Get(std::string_view key, const T& defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Debug::LogWarning("PlayerPrefs: refused to store NaN under key " + Quoted(key) + "; the previous value is kept");
        return;
    }
    Set(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string PlayerPrefs::GetString(std::string_view key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    if (s.db && EraseKey(s, key)) {
        if (auto p = s.pending.find(key); p != s.pending.end()) s.pending.erase(p);
    } else {
        s.pending.emplace(key);
    }
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    s.values.clear();
    s.pending.clear();
    s.pendingDeleteAll = !(s.db && Step(s, s.eraseAll, "delete all keys"));
}

bool PlayerPrefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    if (!s.db && !Start(s, s.path)) return false;
    if (!FlushPending(s)) return false;
    // Not needed for durability; keeps the log short and the data in the main file.
    sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return true;
}

bool PlayerPrefs::Open(const std::string& filePath) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (s.started) Stop(s);
    return Start(s, filePath);
}

void PlayerPrefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (s.started) Stop(s);
}

bool PlayerPrefs::IsOpen() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

std::string PlayerPrefs::FilePath() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.path;
}

bool PlayerPrefs::IntegrityCheck() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureStarted(s);
    if (!s.db) return false;
    std::vector<std::string> rows;
    int rc = QueryTexts(s.db, "PRAGMA integrity_check", rows);
    if (rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok") return true;
    Debug::LogError("PlayerPrefs: integrity check of " + Quoted(s.path) + " failed: " +
                    (rc != SQLITE_OK ? std::string(sqlite3_errmsg(s.db)) : rows.empty() ? "no result" : rows[0]));
    return false;
}

}  // namespace Engine
