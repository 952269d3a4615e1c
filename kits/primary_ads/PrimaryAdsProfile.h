#pragma once
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "kits/ad_screen/AdProfileFields.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"

namespace PrimaryAds {

// How one format of the primary network behaves.
struct PrimaryFormatProfile {
    double fill = 0.9;                   // chance that a load fills, 0..1
    AdKit::Range latency{0.4, 1.2};      // seconds of real time a load takes
    double showFail = 0.0;               // chance that a show fails, 0..1
    AdKit::Range micros{1000, 2000};     // paid value of one impression, micro-units
    std::string currency = "USD";        // three letters
    AdValue::PrecisionType precision = AdValue::PrecisionType::Estimated;
};

// The "primary" section of the services profile; every field is optional:
//
//   "primary": {
//     "init_latency": 0.8, "init_fails": false,
//     "close_button_after": 3, "headless_close": "auto", "auto_close_after": 5, "reward_after": 10,
//     "reward": {"type": "coins", "amount": 1},
//     "formats": {"Banner": {"fill": 0.95, "latency": [0.3, 1.0], "show_fail": 0,
//                            "micros": [500, 1500], "currency": "USD", "precision": "Estimated"},
//                 "MREC": {...}, "Interstitial": {...}, "Rewarded": {...}, "AppOpen": {...}}
//   }
struct PrimaryAdsProfile {
    double initLatency = 0.8;
    bool initFails = false;
    AdKit::ClosingProfile closing;
    Reward reward{"coins", 1};
    std::array<PrimaryFormatProfile, AdKit::kFormatCount> formats = Defaults();

    const PrimaryFormatProfile& Of(AdKit::Format f) const { return formats[size_t(f)]; }

    // False, with the field named in `error`, for an unknown format, a fill or show failure
    // outside 0..1, a negative latency or value, a wrong type. `out` is untouched then.
    static bool Read(const nlohmann::json& section, PrimaryAdsProfile& out, std::string& error);
    // Read into a throw-away profile: the services profile's check of the section.
    static bool Validate(const nlohmann::json& section, std::string& error);
    static std::array<PrimaryFormatProfile, AdKit::kFormatCount> Defaults();
};

}  // namespace PrimaryAds
