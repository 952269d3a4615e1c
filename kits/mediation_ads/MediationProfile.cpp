/*
 * Reads the mediation section of the services profile into a MediationProfile and supplies the
 * built-in formats and demand sources. Read fills a copy and hands it over once the whole section
 * has passed; ReadFormat and ReadSource do the same for their own part. The two nested parts
 * combine differently with what was there before: "formats" changes the named entries in place,
 * while "sources" replaces the list. Error messages carry a path such as "sources[1].fill", built
 * up by passing a prefix down.
 */
#include "kits/mediation_ads/MediationProfile.h"

#include <algorithm>

namespace MediationAds {

namespace {

using AdKit::Format;

// `path` is a prefix ending in a dot, such as "formats.Banner.", ready for a field name to be
// added. The copy starts from `out`, so the format's present values are the starting point.
bool ReadFormat(const nlohmann::json& object, const std::string& path, MediationFormatProfile& out, std::string& error) {
    if (!object.is_object()) {
        // Drops the trailing dot, since the message is about the object itself: "formats.Banner:
        // must be an object".
        error = path.substr(0, path.size() - 1) + ": must be an object";
        return false;
    }
    MediationFormatProfile p = out;
    if (!AdKit::ReadRange(object, "latency", path, 0, 3600, p.latency, error)) return false;
    if (!AdKit::ReadNumber(object, "show_fail", path, 0, 1, p.showFail, error)) return false;
    if (!AdKit::ReadNumber(object, "price_scale", path, 0, 1000, p.priceScale, error)) return false;
    out = p;
    return true;
}

// Starts from a fresh DemandSource, so an entry inherits nothing from a built-in source of the
// same name.
bool ReadSource(const nlohmann::json& object, const std::string& path, DemandSource& out, std::string& error) {
    if (!object.is_object()) {
        error = path.substr(0, path.size() - 1) + ": must be an object";
        return false;
    }
    DemandSource s;
    if (!AdKit::ReadString(object, "name", path, s.name, error)) return false;
    // Catches an empty name and a missing one alike, because the field starts out empty.
    if (s.name.empty()) {
        error = path + "name: must be a non-empty string";
        return false;
    }
    if (!AdKit::ReadNumber(object, "fill", path, 0, 1, s.fill, error)) return false;
    if (!AdKit::ReadRange(object, "price", path, 0, 1e6, s.price, error)) return false;
    if (auto it = object.find("formats"); it != object.end()) {
        if (!it->is_array()) {
            error = path + "formats: must be a list of format names";
            return false;
        }
        for (const auto& name : *it) {
            Format f;
            // The order matters: get<std::string> needs a string, and `f` has a value to compare
            // once FormatFromName has succeeded. The message uses dump() so that an entry of
            // another type can be quoted too.
            if (!name.is_string() || !AdKit::FormatFromName(name.get<std::string>(), f) || f == Format::MREC) {
                error = path + "formats: unknown format " + name.dump() + " (Banner, Interstitial, Rewarded, AppOpen)";
                return false;
            }
            s.formats.push_back(f);
        }
    }
    out = s;
    return true;
}

}  // namespace

// An empty list means no restriction, so "formats": [] in a profile has the same effect as leaving
// the key out.
bool DemandSource::Serves(AdKit::Format f) const {
    return formats.empty() || std::find(formats.begin(), formats.end(), f) != formats.end();
}

// Indexed by the enum's value. The numbers are latency range, show failure chance and price scale:
// a bid of 10 dollars per thousand becomes 1 dollar on a Banner (0.1) and 15 on a Rewarded (1.5).
std::array<MediationFormatProfile, AdKit::kFormatCount> MediationProfile::DefaultFormats() {
    std::array<MediationFormatProfile, AdKit::kFormatCount> f;
    f[size_t(Format::Banner)] = {{0.3, 1.0}, 0, 0.1};
    f[size_t(Format::MREC)] = {{0.3, 1.0}, 0, 0.25};  // never used: the network serves no MREC
    f[size_t(Format::Interstitial)] = {{0.6, 2.0}, 0, 1.0};
    f[size_t(Format::Rewarded)] = {{0.8, 2.5}, 0, 1.5};
    f[size_t(Format::AppOpen)] = {{0.5, 1.5}, 0, 0.6};
    return f;
}

// Name, fill, price range and formats; the empty last field lets these sources bid on any format.
std::vector<DemandSource> MediationProfile::DefaultSources() {
    return {
        {"Corvid Exchange", 0.7, {6, 14}, {}},
        {"Lumen Ads", 0.5, {8, 18}, {}},
        {"Pylon Media", 0.85, {3, 9}, {}},
    };
}

// Checks against the defaults and throws the result away.
bool MediationProfile::Validate(const nlohmann::json& section, std::string& error) {
    MediationProfile scratch;
    return Read(section, scratch, error);
}

bool MediationProfile::Read(const nlohmann::json& section, MediationProfile& out, std::string& error) {
    if (section.is_null()) return true;
    if (!section.is_object()) {
        error = "must be an object";
        return false;
    }
    MediationProfile p = out;
    if (!AdKit::ReadNumber(section, "init_latency", "", 0, 3600, p.initLatency, error)) return false;
    if (!AdKit::ReadBool(section, "init_fails", "", p.initFails, error)) return false;
    // The lower bound of 1 keeps a self-refreshing banner from requesting ads without a pause.
    if (!AdKit::ReadNumber(section, "banner_refresh", "", 1, 86400, p.bannerRefresh, error)) return false;
    if (!AdKit::ReadNumber(section, "non_personalized_price_scale", "", 0, 1, p.nonPersonalizedPriceScale, error))
        return false;
    if (!AdKit::ReadClosing(section, p.closing, error)) return false;
    if (auto it = section.find("reward"); it != section.end()) {
        if (!it->is_object()) {
            error = "reward: must be an object";
            return false;
        }
        if (!AdKit::ReadString(*it, "label", "reward.", p.rewardLabel, error)) return false;
        // Read as a double, then cut to a whole number: 2.9 gives 2. The limit of 1e9 fits a
        // 32-bit int, so the conversion cannot overflow.
        double amount = p.rewardAmount;
        if (!AdKit::ReadNumber(*it, "amount", "reward.", 0, 1e9, amount, error)) return false;
        p.rewardAmount = int(amount);
    }
    if (auto it = section.find("formats"); it != section.end()) {
        if (!it->is_object()) {
            error = "formats: must be an object";
            return false;
        }
        for (const auto& [name, object] : it->items()) {
            Format f;
            if (!AdKit::FormatFromName(name, f) || f == Format::MREC) {
                error = "formats." + name + ": unknown format (Banner, Interstitial, Rewarded, AppOpen)";
                return false;
            }
            // Writes into the copy `p`, so an error in a later format still leaves the caller's
            // profile unchanged.
            if (!ReadFormat(object, "formats." + name + ".", p.formats[size_t(f)], error)) return false;
        }
    }
    if (auto it = section.find("sources"); it != section.end()) {
        if (!it->is_array()) {
            error = "sources: must be a list";
            return false;
        }
        // Collected apart and swapped in when complete. An empty list is accepted and leaves no
        // bidders, so an otherwise valid request ends in "No Fill".
        std::vector<DemandSource> sources;
        for (size_t i = 0; i < it->size(); ++i) {
            DemandSource s;
            if (!ReadSource((*it)[i], "sources[" + std::to_string(i) + "].", s, error)) return false;
            sources.push_back(std::move(s));
        }
        p.sources = std::move(sources);
    }
    out = p;
    return true;
}

}  // namespace MediationAds
