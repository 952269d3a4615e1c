/*
 * Turns a banner position into its enumerator's spelling as text, through one stateless switch.
 */
#include "kits/mediation_ads/MediationTypes.h"

namespace MediationAds {

// The result points to a string literal, so it is never null, outlives the call and must not be
// freed.
const char* BannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return "TopLeft";
        case BannerPosition::TopCenter: return "TopCenter";
        case BannerPosition::TopRight: return "TopRight";
        case BannerPosition::Centered: return "Centered";
        case BannerPosition::CenterLeft: return "CenterLeft";
        case BannerPosition::CenterRight: return "CenterRight";
        case BannerPosition::BottomLeft: return "BottomLeft";
        case BannerPosition::BottomCenter: return "BottomCenter";
        case BannerPosition::BottomRight: return "BottomRight";
    }
    // Reached by a value matching no case, such as an out-of-range integer cast; without it the
    // function would end with no return value.
    return "Unknown";
}

}  // namespace MediationAds
