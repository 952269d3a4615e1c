#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace InGameAds {

// One campaign the kit's simulated ad server rotates through.
struct Campaign {
    std::string name;                 // the headline on the card
    std::string line;                 // the sub-line under it
    std::array<float, 3> color{0.2f, 0.5f, 0.9f};  // the card's main colour, 0..1
};

// The "ingame" section of the services profile (`--services FILE`). Every key is optional:
//   "unit"          string   "scene-surface-1"  the placement id written in the journal
//   "initLatency"   seconds  0.5   real time from Init to the kit being ready
//   "initFails"     bool     false the start-up reports failure; no ad is ever shown
//   "loadLatency"   seconds  0.3   real time a creative takes to arrive after its request
//   "fill"          0..1     1     chance that a request brings a creative
//   "rotateSeconds" seconds  15    a new campaign is requested this long after one arrives
//                                  (and a failed request is retried after as long)
//   "campaigns"     array of {"name", "line", "color": [r, g, b]}, at least one
struct InGameAdsProfile {
    std::string unit = "scene-surface-1";
    double initLatency = 0.5;
    bool initFails = false;
    double loadLatency = 0.3;
    double fill = 1.0;
    double rotateSeconds = 15.0;
    std::vector<Campaign> campaigns = DefaultCampaigns();

    static std::vector<Campaign> DefaultCampaigns();
    // True when the section is acceptable (`out` then holds it over the defaults); otherwise
    // `error` names the field and the reason, and `out` is left as it was.
    static bool Read(const nlohmann::json& section, InGameAdsProfile& out, std::string& error);
    // The profile validator's form of Read.
    static bool Validate(const nlohmann::json& section, std::string& error);
};

}  // namespace InGameAds
