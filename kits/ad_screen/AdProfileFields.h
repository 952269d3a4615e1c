#pragma once
#include <cstdint>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

// What the two simulated ad networks read alike from their sections of the services profile,
// and the field readers they share. A reader that refuses a value names the field in its
// error ("formats.Banner.fill: must be between 0 and 1") and leaves `out` as it was.
namespace AdKit {

// The ad formats as the journals and profiles name them (the ads layer's AdFormat names).
enum class Format : int { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };
constexpr int kFormatCount = 5;
const char* FormatName(Format format);
// False for a name that is none of the five.
bool FormatFromName(const std::string& name, Format& out);

// A value drawn uniformly from [min, max]; a profile gives it as a number or as [min, max].
struct Range {
    double min = 0;
    double max = 0;
    double Draw(std::mt19937_64& rng) const;
};

// How a full-screen ad ends.
struct ClosingProfile {
    // Seconds of real time after the ad appears until its close button shows.
    double closeButtonAfter = 3.0;
    // Headless runs: the ad closes by itself after autoCloseAfter seconds (true), or waits for
    // a tap on its close button ("headless_close": "auto" or "tap").
    bool headlessAutoClose = true;
    double autoCloseAfter = 5.0;
    // Seconds a rewarded ad runs before it grants its reward (its close button shows then).
    double rewardAfter = 10.0;
};

// Field readers. `path` prefixes the field name in errors ("formats.Banner.").
bool ReadNumber(const nlohmann::json& object, const char* key, const std::string& path, double min, double max,
                double& out, std::string& error);
bool ReadRange(const nlohmann::json& object, const char* key, const std::string& path, double min, double max,
               Range& out, std::string& error);
bool ReadBool(const nlohmann::json& object, const char* key, const std::string& path, bool& out, std::string& error);
bool ReadString(const nlohmann::json& object, const char* key, const std::string& path, std::string& out,
                std::string& error);
// "close_button_after", "headless_close", "auto_close_after", "reward_after".
bool ReadClosing(const nlohmann::json& section, ClosingProfile& out, std::string& error);

// Seed for a kit's random draws: the profile's seed mixed with the kit's own salt, so two
// kits never draw the same sequence.
uint64_t KitSeed(uint64_t profileSeed, uint64_t salt);

}  // namespace AdKit
