#pragma once
#include <string>
#include <string_view>

namespace Engine {

// Stored settings: a durable key-value store of ints, floats and strings, kept in one SQLite
// file in the player's data folder.
//
// Every Set and Delete is its own durable transaction: when the call returns, the change
// survives a crash of the process or a power loss, and a crash at any moment leaves each value
// either old or new. Save() is therefore not needed for durability; it retries changes that
// could not be written (a full disk, a locked file) and folds the write-ahead log into the file.
//
// A getter of another type than the stored one returns the default. A damaged file is moved
// aside (kept, never deleted) and an empty store is started. Callable from any thread.
class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    // NaN cannot be stored (SQLite reads it back as NULL): it is refused with a warning and the
    // previous value is kept.
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, const std::string& defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // True when every change made so far is on disk.
    static bool Save();

    // The store opens itself on first use at <Application::persistentDataPath()>/settings.db.
    // Open uses another file (tests, tools); it closes the current one first. Returns false
    // when the file could not be used; the store then keeps this session's changes in memory
    // and Save retries the file.
    static bool Open(const std::string& filePath);
    static void Close();
    static bool IsOpen();
    static std::string FilePath();

    // Runs SQLite's full integrity check on the open file; true when it reports "ok".
    static bool IntegrityCheck();
};

}  // namespace Engine
