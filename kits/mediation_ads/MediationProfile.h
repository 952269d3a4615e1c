#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kits/ad_screen/AdProfileFields.h"

namespace MediationAds {

// One bidder of the network's auction.
struct DemandSource {
    std::string name;
    double fill = 0.5;           // chance that it bids on a request, 0..1
    AdKit::Range price{5, 10};   // its bid, US dollars per thousand impressions
    // Formats it bids on (empty: all).
    std::vector<AdKit::Format> formats;
    bool Serves(AdKit::Format f) const;
};

struct MediationFormatProfile {
    AdKit::Range latency{0.5, 1.5};  // seconds of real time an auction takes
    double showFail = 0.0;           // chance that a show fails, 0..1
    double priceScale = 1.0;         // the bids on this format are the sources' prices times this
};

// The "mediation" section of the services profile; every field is optional:
//
//   "mediation": {
//     "init_latency": 1.2, "init_fails": false, "banner_refresh": 15,
//     "non_personalized_price_scale": 0.6,
//     "close_button_after": 3, "headless_close": "auto", "auto_close_after": 5, "reward_after": 10,
//     "reward": {"label": "coins", "amount": 1},
//     "formats": {"Banner": {"latency": [0.3, 1.0], "show_fail": 0, "price_scale": 0.1},
//                 "Interstitial": {...}, "Rewarded": {...}, "AppOpen": {...}},
//     "sources": [{"name": "Corvid Exchange", "fill": 0.7, "price": [6, 14],
//                  "formats": ["Interstitial", "Rewarded"]}, ...]
//   }
//
// The network serves no MREC: a "MREC" entry in "formats" is refused like an unknown one.
struct MediationProfile {
    double initLatency = 1.2;
    bool initFails = false;
    double bannerRefresh = 15.0;  // seconds between a banner's loads while it refreshes itself (at least 1)
    // Bids on a request that may not be personalised (no consent, or a child) are worth this
    // share of the sources' prices.
    double nonPersonalizedPriceScale = 0.6;
    AdKit::ClosingProfile closing;
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
    std::array<MediationFormatProfile, AdKit::kFormatCount> formats = DefaultFormats();
    std::vector<DemandSource> sources = DefaultSources();

    const MediationFormatProfile& Of(AdKit::Format f) const { return formats[size_t(f)]; }

    // False, with the field named in `error`, for an unknown format, a fill or show failure
    // outside 0..1, a negative latency, price or refresh, a source without a name, a wrong
    // type. `out` is untouched then.
    static bool Read(const nlohmann::json& section, MediationProfile& out, std::string& error);
    // Read into a throw-away profile: the services profile's check of the section.
    static bool Validate(const nlohmann::json& section, std::string& error);
    static std::array<MediationFormatProfile, AdKit::kFormatCount> DefaultFormats();
    static std::vector<DemandSource> DefaultSources();
};

}  // namespace MediationAds
