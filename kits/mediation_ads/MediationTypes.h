#pragma once
#include <string>

// Plain records of the mediation network's kit. See MediationSdk.h for its contract.
namespace MediationAds {

// The nine places a mediation banner can sit.
enum class BannerPosition : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};
// "TopLeft", "TopCenter", ...; "Unknown" for a value outside the enumeration.
const char* BannerPositionName(BannerPosition position);

// What the network tells about one ad: which demand source won its auction and what the
// impression earns. Revenue is in US dollars per impression (the winning price / 1000).
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;  // "BANNER", "INTER", "REWARDED", "APPOPEN"
    std::string NetworkName;  // the demand source that won
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0;
    std::string RevenuePrecision;  // "exact" or "estimated"
};

struct ErrorInfo {
    // -1 unspecified, 204 no fill, -1009 no connection, -5603 not initialised / invalid,
    // -23 shown while not ready or over another full-screen ad, -24 the ad failed to present.
    int Code = -1;
    std::string Message;
    std::string MediatedNetworkErrorMessage;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;
    bool IsTestModeEnabled = false;
};

}  // namespace MediationAds
