// The services profile's "primary" and "mediation" sections from arbitrary bytes: each reader
// either refuses the section with a reason and leaves the profile it was given untouched, or
// yields only values the kits can use (fills and failure rates within 0..1, latencies and
// prices not negative, ranges in order, demand sources with names).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kits/mediation_ads/MediationProfile.h"
#include "kits/primary_ads/PrimaryAdsProfile.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Rate(double v) { return std::isfinite(v) && v >= 0 && v <= 1; }
bool Range(const AdKit::Range& r) { return std::isfinite(r.min) && std::isfinite(r.max) && r.min >= 0 && r.max >= r.min; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json section = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                                         reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (section.is_discarded()) return 0;

    PrimaryAds::PrimaryAdsProfile primary;
    primary.initLatency = 42;
    std::string error;
    if (PrimaryAds::PrimaryAdsProfile::Read(section, primary, error)) {
        Check(std::isfinite(primary.initLatency) && primary.initLatency >= 0);
        Check(primary.closing.closeButtonAfter >= 0 && primary.closing.autoCloseAfter >= 0 && primary.closing.rewardAfter >= 0);
        for (const auto& f : primary.formats) {
            Check(Rate(f.fill) && Rate(f.showFail) && Range(f.latency) && Range(f.micros));
            Check(f.currency.size() == 3);
        }
    } else {
        Check(!error.empty() && primary.initLatency == 42);
    }

    MediationAds::MediationProfile mediation;
    mediation.initLatency = 42;
    error.clear();
    if (MediationAds::MediationProfile::Read(section, mediation, error)) {
        Check(std::isfinite(mediation.initLatency) && mediation.initLatency >= 0 && mediation.bannerRefresh >= 1);
        Check(Rate(mediation.nonPersonalizedPriceScale));
        for (const auto& f : mediation.formats) Check(Rate(f.showFail) && Range(f.latency) && f.priceScale >= 0);
        for (const auto& s : mediation.sources) Check(!s.name.empty() && Rate(s.fill) && Range(s.price));
    } else {
        Check(!error.empty() && mediation.initLatency == 42);
    }
    return 0;
}
