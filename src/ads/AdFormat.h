#pragma once
#include <cstdint>
#include <string_view>

// The ad formats of the ads layer, as the adapters serve them and analytics names them. The
// numbers are part of the analytics records and must not change.
enum class AdFormat : int32_t {
    Banner = 0,        // a strip at the top or bottom of the screen
    MREC = 1,          // the 300 x 250 medium rectangle
    Interstitial = 2,  // full screen, between levels
    Rewarded = 3,      // full screen, grants a reward when watched
    AppOpen = 4,       // full screen, when the app comes back to the foreground
    NativeAd = 5,      // only a test unit exists; no adapter serves it
    RewardedInt = 6,   // an interstitial requested with a reward callback
};

// The enumerator's name ("Banner", "MREC", ..., "RewardedInt"); an out-of-range value gives
// its number's place as "Unknown" rather than reading past a table.
constexpr std::string_view ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::MREC: return "MREC";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: return "AppOpen";
        case AdFormat::NativeAd: return "NativeAd";
        case AdFormat::RewardedInt: return "RewardedInt";
    }
    return "Unknown";
}
