/*
 * Keeps each tracked record twice: as a copy in a process-wide list and as a line in a journal
 * file. A tracking call builds its JSON first, holds the mutex only to extend the list, and writes
 * the line after releasing it. Two threads tracking at once may thus appear in one order in memory
 * and in another in the file. Reset empties the lists and does not touch the journal.
 */
#include "kits/analytics/AttributionService.h"

#include <mutex>

#include "kits/services/Journal.h"

namespace Analytics {

namespace {

using Fields = Services::Journal::Fields;

struct State {
    std::mutex mutex;
    std::vector<AttributionService::AdRevenue> revenue;
    std::vector<AttributionService::ThirdPartySharing> sharing;
};

State& S() {
    static State* s = new State();  // kits' threads may report while static destructors run
    return *s;
}

}  // namespace

std::string AttributionService::FilePath() { return Services::Journal::PathOf(kFileName); }

void AttributionService::TrackAdRevenue(const AdRevenue& record) {
    Fields line = Fields::object();
    line["call"] = "track_ad_revenue";
    line["source"] = record.source;
    line["revenue"] = record.revenue;
    line["currency"] = record.currency;
    if (record.adRevenueNetwork) line["network"] = *record.adRevenueNetwork;
    if (record.adRevenueUnit) line["unit"] = *record.adRevenueUnit;
    {
        std::lock_guard lock(S().mutex);
        S().revenue.push_back(record);
    }
    Services::Journal::Write(kFileName, line);
}

void AttributionService::TrackThirdPartySharing(const ThirdPartySharing& record) {
    Fields line = Fields::object();
    line["call"] = "track_third_party_sharing";
    // An unspecified choice is written as null, which keeps it apart from an explicit false.
    line["enabled"] = record.enabled ? Fields(*record.enabled) : Fields(nullptr);
    Fields partners = Fields::object();
    // Groups the options by partner: google_dma, eea, 1 becomes {"google_dma": {"eea": "1"}}. If a
    // partner repeats a key, the last value wins here, while the record in memory keeps both.
    for (const auto& o : record.granularOptions) partners[o.partner][o.key] = o.value;
    line["granular"] = std::move(partners);
    {
        std::lock_guard lock(S().mutex);
        S().sharing.push_back(record);
    }
    Services::Journal::Write(kFileName, line);
}

std::vector<AttributionService::AdRevenue> AttributionService::TrackedRevenue() {
    std::lock_guard lock(S().mutex);
    return S().revenue;
}

std::vector<AttributionService::ThirdPartySharing> AttributionService::TrackedSharing() {
    std::lock_guard lock(S().mutex);
    return S().sharing;
}

void AttributionService::Reset() {
    std::lock_guard lock(S().mutex);
    S().revenue.clear();
    S().sharing.clear();
}

}  // namespace Analytics
