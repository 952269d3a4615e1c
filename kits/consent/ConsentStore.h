#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The consent kit's own storage on the device: the user's last choice, kept in
// "consent_kit.json" in the player's data folder, written whole to a temporary file and
// renamed over the old one. A file that cannot be read is moved aside (never deleted) with an
// error in the log, and the kit starts as if nothing were stored. Main thread only.
namespace ConsentKit {

struct StoredChoice {
    // Ten '0'/'1', purpose 1 first.
    std::string purposes;
    // Deciseconds since the Unix epoch of the first choice and of the latest one.
    int64_t created = 0;
    int64_t updated = 0;
    bool operator==(const StoredChoice&) const = default;
};

class ConsentStore {
public:
    static constexpr const char* kFileName = "consent_kit.json";

    static std::optional<StoredChoice> Load();
    // False (with a log line) when the file could not be written; the old file then stays.
    static bool Save(const StoredChoice& choice);
    // Forgets the stored choice; a damaged file is kept aside rather than removed.
    static void Forget();
    static std::string FilePath();
};

}  // namespace ConsentKit
