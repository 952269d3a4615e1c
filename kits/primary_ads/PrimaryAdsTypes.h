#pragma once
#include <cstdint>
#include <map>
#include <string>

// Plain records that the primary ad network's kit hands to the game: requests, sizes,
// positions, paid values, errors, rewards. See PrimaryAdsSdk.h for the kit's contract.
namespace PrimaryAds {

// Where a banner view sits on the screen. The numbers are the kit's own and are stable:
// the ads layer stores them in its settings and passes them through unchanged.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};
// "Top", "BottomLeft", ...; "Unknown" for a value outside the enumeration.
const char* AdPositionName(AdPosition position);

// A banner view's size in density-independent units (dp). The stand-in phone is 360 dp wide
// in portrait, whatever its pixel width.
struct AdSize {
    // Asks an adaptive size for the screen's full width (see AnchoredAdaptive).
    static constexpr int FullWidth = -1;

    int width = 320;
    int height = 50;
    bool adaptive = false;

    static constexpr AdSize Banner() { return {320, 50, false}; }
    static constexpr AdSize MediumRectangle() { return {300, 250, false}; }
    // The anchored adaptive banner for the current orientation at `widthDp` (FullWidth: the
    // screen's width in dp): as wide as asked, 15 % of the width high, kept within 50..90 dp.
    static AdSize AnchoredAdaptive(int widthDp);

    bool operator==(const AdSize&) const = default;
};

// Extra parameters of one ad request. The network reads "npa" = "1" as a request for
// non-personalised ads; every other key is passed to the demand side unread.
struct AdRequest {
    std::map<std::string, std::string> extras;

    AdRequest& AddExtra(const std::string& key, const std::string& value) {
        extras[key] = value;
        return *this;
    }
    bool NonPersonalized() const {
        auto it = extras.find("npa");
        return it != extras.end() && it->second == "1";
    }
};

// How requests are tagged for users under the age of consent.
enum class TagForUnderAgeOfConsent : int { Unspecified = -1, False = 0, True = 1 };

// Process-wide settings applied to every later request.
struct RequestConfiguration {
    TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
};

// What a paid event is worth: a count of micro-units of the currency (1 000 000 = one unit).
struct AdValue {
    enum class PrecisionType : int { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

    int64_t Value = 0;
    std::string CurrencyCode = "USD";
    PrecisionType Precision = PrecisionType::Unknown;
};
// "Unknown", "Estimated", "PublisherProvided", "Precise".
const char* PrecisionName(AdValue::PrecisionType precision);

// Why a load or a show failed. Codes of load failures:
enum class ErrorCode : int {
    InternalError = 0,   // the kit could not serve (it failed to start, for one)
    InvalidRequest = 1,  // no unit id, or the kit was not started
    NetworkError = 2,    // the device is offline
    NoFill = 3,          // no ad for this request
    // Codes of show failures:
    AlreadyShown = 10,   // this ad object has been shown (or destroyed) already
    NotReady = 11,       // shown before it loaded
    AppNotForeground = 12,  // another full-screen ad covers the game
    ShowFailed = 13,     // the ad could not be presented
};

struct AdError {
    ErrorCode Code = ErrorCode::InternalError;
    std::string Domain = "com.strokewise.primaryads";
    std::string Message;

    int GetCode() const { return int(Code); }
    const std::string& GetMessage() const { return Message; }
};
using LoadAdError = AdError;

// What a rewarded ad grants once it has run.
struct Reward {
    std::string Type;
    double Amount = 0;
};

// The application's state as the kit's notifier reports it.
enum class AppState : int { Foreground = 0, Background = 1 };

// Start-up result, one entry per adapter of the network; the game may ignore it.
struct InitializationStatus {
    bool ready = false;
    std::string description;
};

}  // namespace PrimaryAds
