/*
 * Turns a JSON section into an InGameAdsProfile, refusing wrong types, out-of-range numbers and
 * unknown keys with a message that names the field. Read works on a copy of the caller's profile
 * and assigns it back as its last step, so a section that fails halfway leaves no partial change.
 * Seconds handles the time fields, and Validate runs the same path against a throw-away profile.
 */
#include "kits/ingame_ads/InGameAdsProfile.h"

#include <cmath>

namespace InGameAds {
namespace {

// A missing key succeeds and leaves `out` alone, which is how defaults survive. The type is tested
// first because get<double> throws on a string. Both bounds are inclusive: with max 3600, 3600
// passes and 3600.5 is refused.
bool Seconds(const nlohmann::json& section, const char* key, double& out, std::string& error, double max) {
    if (!section.contains(key)) return true;
    const auto& v = section[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > max) {
        error = std::string(key) + ": must be a number of seconds from 0 to " + std::to_string(int(max));
        return false;
    }
    out = v.get<double>();
    return true;
}

}  // namespace

// These apply while the section has no "campaigns" key; a given list replaces them as a whole.
std::vector<Campaign> InGameAdsProfile::DefaultCampaigns() {
    return {
        {"Juicy Fruits", "Fresh every day", {0.93f, 0.36f, 0.24f}},
        {"Star Racer", "Race the galaxy", {0.22f, 0.40f, 0.90f}},
        {"Cozy Cafe", "Two cups for one", {0.56f, 0.36f, 0.22f}},
        {"Green Trails", "Hike it this summer", {0.18f, 0.62f, 0.36f}},
    };
}

// A null section counts as "nothing configured" and succeeds without touching `out`.
bool InGameAdsProfile::Read(const nlohmann::json& section, InGameAdsProfile& out, std::string& error) {
    if (section.is_null()) return true;
    if (!section.is_object()) {
        error = "must be an object";
        return false;
    }
    static constexpr const char* kKeys[] = {"unit", "initLatency", "initFails", "loadLatency", "fill", "rotateSeconds", "campaigns"};
    for (const auto& [key, value] : section.items()) {
        // Keys with a leading underscore, such as "_note", are skipped so a profile can carry
        // remarks.
        if (key.starts_with("_")) continue;
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        // A misspelt key is an error, since ignoring it would silently leave the default in force.
        if (!known) {
            error = key + ": unknown key";
            return false;
        }
    }
    // Fields are written to this copy until the last check has passed.
    InGameAdsProfile p = out;
    if (section.contains("unit")) {
        if (!section["unit"].is_string() || section["unit"].get<std::string>().empty()) {
            error = "unit: must be a non-empty string";
            return false;
        }
        p.unit = section["unit"].get<std::string>();
    }
    if (!Seconds(section, "initLatency", p.initLatency, error, 3600)) return false;
    if (!Seconds(section, "loadLatency", p.loadLatency, error, 3600)) return false;
    if (!Seconds(section, "rotateSeconds", p.rotateSeconds, error, 86400)) return false;
    // Seconds already allowed 0 to 86400; this raises the lower bound, so 0.5 passes there and is
    // refused here.
    if (section.contains("rotateSeconds") && p.rotateSeconds < 1) {
        error = "rotateSeconds: must be at least 1";
        return false;
    }
    if (section.contains("initFails")) {
        if (!section["initFails"].is_boolean()) {
            error = "initFails: must be true or false";
            return false;
        }
        p.initFails = section["initFails"].get<bool>();
    }
    if (section.contains("fill")) {
        const auto& f = section["fill"];
        // Written as a negated "inside the range" so that NaN, which fails both comparisons, is
        // refused too.
        if (!f.is_number() || !(f.get<double>() >= 0 && f.get<double>() <= 1)) {
            error = "fill: must be between 0 and 1";
            return false;
        }
        p.fill = f.get<double>();
    }
    if (section.contains("campaigns")) {
        const auto& list = section["campaigns"];
        if (!list.is_array() || list.empty()) {
            error = "campaigns: must be a non-empty array";
            return false;
        }
        // The copy still holds the earlier campaigns; without this the new ones would be appended
        // to them.
        p.campaigns.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& c = list[i];
            const std::string where = "campaigns[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty()) {
                error = where + ".name: must be a non-empty string";
                return false;
            }
            // Starts from Campaign's own defaults, so an entry without "line" or "color" gets an
            // empty sub-line and the colour 0.2, 0.5, 0.9.
            Campaign campaign;
            campaign.name = c["name"].get<std::string>();
            if (c.contains("line")) {
                if (!c["line"].is_string()) {
                    error = where + ".line: must be a string";
                    return false;
                }
                campaign.line = c["line"].get<std::string>();
            }
            if (c.contains("color")) {
                const auto& col = c["color"];
                // The size is checked before any element is read, and `ok` ends the loop at the
                // first bad one. [1, 0.5] fails on its size, [1, 0.5, 2] on its last number.
                bool ok = col.is_array() && col.size() == 3;
                for (size_t k = 0; ok && k < 3; ++k)
                    ok = col[k].is_number() && col[k].get<double>() >= 0 && col[k].get<double>() <= 1;
                if (!ok) {
                    error = where + ".color: must be three numbers from 0 to 1";
                    return false;
                }
                for (size_t k = 0; k < 3; ++k) campaign.color[k] = col[k].get<float>();
            }
            p.campaigns.push_back(std::move(campaign));
        }
    }
    out = std::move(p);
    return true;
}

// The scratch profile starts from the defaults and is discarded; the verdict and `error` are what
// remain.
bool InGameAdsProfile::Validate(const nlohmann::json& section, std::string& error) {
    InGameAdsProfile scratch;
    return Read(section, scratch, error);
}

}  // namespace InGameAds
