// The services profile's "ingame" section from arbitrary bytes: the reader either refuses it
// with a reason and leaves the profile it was given untouched, or yields latencies, a fill
// and a rotation inside their ranges and campaigns with names, whose cards the kit can paint.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kits/ingame_ads/InGameAdsKit.h"
#include "kits/ingame_ads/InGameAdsProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json section =
        nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr,
                              false);
    if (section.is_discarded()) return 0;
    InGameAds::InGameAdsProfile profile;
    profile.unit = "kept";
    std::string error;
    if (!InGameAds::InGameAdsProfile::Read(section, profile, error)) {
        if (error.empty() || profile.unit != "kept") std::abort();
        return 0;
    }
    auto seconds = [](double s) { return std::isfinite(s) && s >= 0 && s <= 86400; };
    if (!seconds(profile.initLatency) || !seconds(profile.loadLatency) || !seconds(profile.rotateSeconds)) std::abort();
    if (!(profile.fill >= 0 && profile.fill <= 1) || profile.unit.empty() || profile.campaigns.empty()) std::abort();
    for (const auto& c : profile.campaigns) {
        if (c.name.empty()) std::abort();
        const auto pixels = InGameAds::InGameAdsKit::PaintCreative(c, 1, 64, 40);
        if (pixels.size() != 64u * 40u * 4u) std::abort();
    }
    return 0;
}
