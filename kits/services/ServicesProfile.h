#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Services {

// The behaviour of every simulated outside service for one run: `--services FILE`, by
// default assets/config/services.json. One JSON object with a section per service
// ("primary", "mediation", "consent", "analytics", "ingame", ...); each kit reads its own
// section with defaults for what is absent. A profile is checked whole when it is loaded:
// a section that its kit's reader refuses refuses the file, with the file, the field and
// the reason, and the profile in force stays as it was.
//
// Main thread: load before the services start. Section() returns a reference that stays
// valid until the next load; kits copy what they need when they start.
class ServicesProfile {
public:
    // A section's reader: true when `section` is acceptable; otherwise `error` names the
    // field inside the section and the reason ("interstitial.fill: must be between 0 and 1").
    using Validator = bool (*)(const nlohmann::json& section, std::string& error);

    static bool LoadFile(const std::string& path, std::string& error);
    static bool LoadText(std::string_view text, std::string& error, std::string_view source = "<text>");
    // No profile: every section empty, so every kit uses its defaults.
    static void Clear();
    static const nlohmann::json& Section(std::string_view name);
    // The whole profile in force (a tool may change a copy and load it back with LoadText).
    static const nlohmann::json& Whole();
    // Where the profile in force came from ("" when none).
    static const std::string& Source();

    // The run's seed (`--seed`); kits seed their own generators with it plus a salt.
    static uint64_t Seed();
    static void SetSeed(uint64_t seed);
};

}  // namespace Services
