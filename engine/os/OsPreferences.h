#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

// The application preferences on the operating-system side: a small store of strings and
// 32-bit integers that outside kits keep for themselves (the consent kit writes its framework
// strings here, and the game reads them back). Kept in "os_preferences.json" in the player's
// data folder, written whole to a temporary file and renamed over the old one, so a crash
// leaves either the old or the new store. A file that cannot be read is moved aside (never
// deleted) with an error in the log, and an empty store starts. Follows a change of the data
// folder. Callable from any thread.
class OsPreferences {
public:
    using Value = std::variant<int32_t, std::string>;

    static std::optional<Value> Get(const std::string& key);
    static bool Contains(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int32_t value);
    static void Remove(const std::string& key);

    // Several changes written at once: `clearFirst` empties the store before them; a change
    // without a value removes its key.
    static void Apply(const std::map<std::string, std::optional<Value>>& changes, bool clearFirst);

    static std::string FilePath();
};

}  // namespace Engine
