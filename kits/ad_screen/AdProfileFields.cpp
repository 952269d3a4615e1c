/*
 * Reads single fields of a JSON section into typed values, checking each one before it reaches the
 * caller. The readers share one path: a missing key succeeds and leaves the caller's default, a
 * wrong type or refused value fills the error and returns false, and a value that passes is
 * assigned last. ReadClosing chains them over a working copy and stops at the first failure. The
 * remaining functions convert format names, draw from ranges and mix seeds.
 */
#include "kits/ad_screen/AdProfileFields.h"

#include <cmath>
#include <sstream>

namespace AdKit {

namespace {

// Indexed by the enum's value, so the order here must follow Format; FormatFromName casts the
// index straight back.
constexpr const char* kFormatNames[kFormatCount] = {"Banner", "MREC", "Interstitial", "Rewarded", "AppOpen"};

// Default stream formatting drops trailing zeros, so 86400.0 prints as 86400.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The reason a number is refused, or "" when it is acceptable.
std::string Refusal(double v, double min, double max) {
    // Tested first because NaN compares false with both bounds and would pass every check below.
    if (!std::isfinite(v)) return "must be a finite number";
    if (min == 0 && max == 1 && (v < 0 || v > 1)) return "must be between 0 and 1";
    // With bounds 0 and 86400, -1 gives "must not be negative" and 90000 gives "must be at most
    // 86400".
    if (v < min) return min == 0 ? "must not be negative" : "must be at least " + Num(min);
    if (v > max) return "must be at most " + Num(max);
    return "";
}

}  // namespace

const char* FormatName(Format format) {
    const int i = int(format);
    return i >= 0 && i < kFormatCount ? kFormatNames[i] : "Unknown";
}

bool FormatFromName(const std::string& name, Format& out) {
    for (int i = 0; i < kFormatCount; ++i)
        if (name == kFormatNames[i]) {
            out = Format(i);
            return true;
        }
    return false;
}

double Range::Draw(std::mt19937_64& rng) const {
    // Equal ends return without advancing rng, so a fixed value takes nothing from the random
    // sequence.
    if (!(max > min)) return min;
    return std::uniform_real_distribution<double>(min, max)(rng);
}

bool ReadNumber(const nlohmann::json& object, const char* key, const std::string& path, double min, double max,
                double& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) {
        error = path + key + ": must be a number";
        return false;
    }
    const double v = it->get<double>();
    if (std::string why = Refusal(v, min, max); !why.empty()) {
        error = path + key + ": " + why;
        return false;
    }
    out = v;
    return true;
}

bool ReadRange(const nlohmann::json& object, const char* key, const std::string& path, double min, double max,
               Range& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    Range r;
    if (it->is_number()) {
        // One number sets both ends, so Draw returns exactly that number.
        r.min = r.max = it->get<double>();
    } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        r.min = (*it)[0].get<double>();
        r.max = (*it)[1].get<double>();
    } else {
        error = path + key + ": must be a number or [min, max]";
        return false;
    }
    for (double v : {r.min, r.max})
        if (std::string why = Refusal(v, min, max); !why.empty()) {
            error = path + key + ": " + why;
            return false;
        }
    if (r.max < r.min) {
        error = path + key + ": the second number must not be smaller than the first";
        return false;
    }
    out = r;
    return true;
}

bool ReadBool(const nlohmann::json& object, const char* key, const std::string& path, bool& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        error = path + key + ": must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& object, const char* key, const std::string& path, std::string& out,
                std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        error = path + key + ": must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadClosing(const nlohmann::json& section, ClosingProfile& out, std::string& error) {
    constexpr double kDay = 86400;
    // A later field can fail after earlier ones have passed; the copy keeps out unchanged until
    // all four are good.
    ClosingProfile c = out;
    if (!ReadNumber(section, "close_button_after", "", 0, kDay, c.closeButtonAfter, error)) return false;
    if (!ReadNumber(section, "auto_close_after", "", 0, kDay, c.autoCloseAfter, error)) return false;
    if (!ReadNumber(section, "reward_after", "", 0, kDay, c.rewardAfter, error)) return false;
    // Starts from the current setting, so a missing key passes the check below and maps back to
    // the same flag.
    std::string mode = c.headlessAutoClose ? "auto" : "tap";
    if (!ReadString(section, "headless_close", "", mode, error)) return false;
    if (mode != "auto" && mode != "tap") {
        error = "headless_close: must be \"auto\" or \"tap\"";
        return false;
    }
    c.headlessAutoClose = mode == "auto";
    out = c;
    return true;
}

// Unsigned arithmetic wraps modulo 2^64. Multiplying by an odd constant and xoring with a right
// shift are both reversible there, so different salts under one profile seed give different
// results.
uint64_t KitSeed(uint64_t profileSeed, uint64_t salt) {
    // splitmix64 of the sum: neighbouring seeds give unrelated streams.
    uint64_t z = profileSeed + salt * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace AdKit
