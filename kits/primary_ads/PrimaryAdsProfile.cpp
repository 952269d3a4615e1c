/*
 * Reads a JSON section into a profile, all or nothing. Read works on a copy of the caller's
 * profile and hands each named format to ReadFormat, which does the same one level down; the copy
 * is assigned back only after the last check has passed. The first failing field stops the reading
 * and is named in the error text.
 */
#include "kits/primary_ads/PrimaryAdsProfile.h"

#include <algorithm>

namespace PrimaryAds {

namespace {

using AdKit::Format;

// `path` ends with a dot, so a field name can be appended directly: "formats.Banner." and
// "currency" give "formats.Banner.currency".
bool ReadFormat(const nlohmann::json& object, const std::string& path, PrimaryFormatProfile& out, std::string& error) {
    if (!object.is_object()) {
        // The trailing dot is cut because the object itself is at fault here: "formats.Banner."
        // becomes "formats.Banner: must be an object".
        error = path.substr(0, path.size() - 1) + ": must be an object";
        return false;
    }
    PrimaryFormatProfile p = out;
    if (!AdKit::ReadNumber(object, "fill", path, 0, 1, p.fill, error)) return false;
    if (!AdKit::ReadRange(object, "latency", path, 0, 3600, p.latency, error)) return false;
    if (!AdKit::ReadNumber(object, "show_fail", path, 0, 1, p.showFail, error)) return false;
    if (!AdKit::ReadRange(object, "micros", path, 0, 1e12, p.micros, error)) return false;
    if (!AdKit::ReadString(object, "currency", path, p.currency, error)) return false;
    // The comparison is by character range and so does not depend on the locale: "EUR" passes,
    // "usd" and "EURO" do not.
    if (p.currency.size() != 3 || !std::all_of(p.currency.begin(), p.currency.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        error = path + "currency: must be three capital letters";
        return false;
    }
    // Starting from the name of the current value lets a section without "precision" pass the
    // lookup below and keep that value. Names must match exactly, so "precise" is refused.
    std::string precision = PrecisionName(p.precision);
    if (!AdKit::ReadString(object, "precision", path, precision, error)) return false;
    bool known = false;
    for (auto t : {AdValue::PrecisionType::Unknown, AdValue::PrecisionType::Estimated,
                   AdValue::PrecisionType::PublisherProvided, AdValue::PrecisionType::Precise})
        if (precision == PrecisionName(t)) {
            p.precision = t;
            known = true;
        }
    if (!known) {
        error = path + "precision: must be Unknown, Estimated, PublisherProvided or Precise";
        return false;
    }
    out = p;
    return true;
}

}  // namespace

std::array<PrimaryFormatProfile, AdKit::kFormatCount> PrimaryAdsProfile::Defaults() {
    std::array<PrimaryFormatProfile, AdKit::kFormatCount> f;
    f[size_t(Format::Banner)] = {0.95, {0.3, 1.0}, 0, {400, 1200}};
    f[size_t(Format::MREC)] = {0.9, {0.4, 1.2}, 0, {1200, 3500}};
    f[size_t(Format::Interstitial)] = {0.9, {0.6, 2.0}, 0, {6000, 18000}};
    f[size_t(Format::Rewarded)] = {0.85, {0.8, 2.5}, 0, {10000, 28000}};
    f[size_t(Format::AppOpen)] = {0.85, {0.5, 1.5}, 0, {3000, 9000}};
    return f;
}

bool PrimaryAdsProfile::Validate(const nlohmann::json& section, std::string& error) {
    PrimaryAdsProfile scratch;
    return Read(section, scratch, error);
}

bool PrimaryAdsProfile::Read(const nlohmann::json& section, PrimaryAdsProfile& out, std::string& error) {
    // A null section counts as success and leaves `out` as the caller set it up.
    if (section.is_null()) return true;
    if (!section.is_object()) {
        error = "must be an object";
        return false;
    }
    PrimaryAdsProfile p = out;
    if (!AdKit::ReadNumber(section, "init_latency", "", 0, 3600, p.initLatency, error)) return false;
    if (!AdKit::ReadBool(section, "init_fails", "", p.initFails, error)) return false;
    if (!AdKit::ReadClosing(section, p.closing, error)) return false;
    if (auto it = section.find("reward"); it != section.end()) {
        if (!it->is_object()) {
            error = "reward: must be an object";
            return false;
        }
        if (!AdKit::ReadString(*it, "type", "reward.", p.reward.Type, error)) return false;
        if (!AdKit::ReadNumber(*it, "amount", "reward.", 0, 1e9, p.reward.Amount, error)) return false;
    }
    if (auto it = section.find("formats"); it != section.end()) {
        if (!it->is_object()) {
            error = "formats: must be an object";
            return false;
        }
        for (const auto& [name, object] : it->items()) {
            Format f;
            if (!AdKit::FormatFromName(name, f)) {
                error = "formats." + name + ": unknown format (Banner, MREC, Interstitial, Rewarded, AppOpen)";
                return false;
            }
            // Only the formats named in the section change. Writing into `p` straight away is
            // harmless: if a later format fails, the whole copy is dropped.
            if (!ReadFormat(object, "formats." + name + ".", p.formats[size_t(f)], error)) return false;
        }
    }
    out = p;
    return true;
}

}  // namespace PrimaryAds
