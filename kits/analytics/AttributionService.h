#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Analytics {

// The stand-in for the attribution service: it takes ad revenue records and partner
// data-sharing records (what the user allowed each measurement partner to receive).
//
// Threads: any thread; each call is written at once. Journal: one JSON object per call in
// "attribution_events.jsonl" in the data folder, {"call": "track_ad_revenue", ...} and
// {"call": "track_third_party_sharing", ...}; fields left unset are left out. A copy of
// every record is kept in memory for tests.
class AttributionService {
public:
    static constexpr const char* kFileName = "attribution_events.jsonl";

    // One paid impression: where it came from ("admob_sdk", "applovin_max_sdk"), how much in
    // which currency, and optionally the network that served it and its unit.
    struct AdRevenue {
        std::string source;
        double revenue = 0;
        std::string currency;
        std::optional<std::string> adRevenueNetwork;
        std::optional<std::string> adRevenueUnit;

        explicit AdRevenue(std::string source_) : source(std::move(source_)) {}
        void SetRevenue(double amount, std::string currencyCode) {
            revenue = amount;
            currency = std::move(currencyCode);
        }
    };

    // Options of a partner ("google_dma": "eea" = "1", ...), in the order they were added;
    // whether sharing is enabled at all may be left unspecified.
    struct ThirdPartySharing {
        struct Option {
            std::string partner;
            std::string key;
            std::string value;
        };
        std::optional<bool> enabled;
        std::vector<Option> granularOptions;

        explicit ThirdPartySharing(std::optional<bool> isEnabled = std::nullopt) : enabled(isEnabled) {}
        void AddGranularOption(std::string partner, std::string key, std::string value) {
            granularOptions.push_back({std::move(partner), std::move(key), std::move(value)});
        }
    };

    static void TrackAdRevenue(const AdRevenue& record);
    static void TrackThirdPartySharing(const ThirdPartySharing& record);

    // Copies of what was tracked so far, oldest first.
    static std::vector<AdRevenue> TrackedRevenue();
    static std::vector<ThirdPartySharing> TrackedSharing();
    static void Reset();

    static std::string FilePath();
};

}  // namespace Analytics
