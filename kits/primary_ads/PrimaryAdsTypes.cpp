/*
 * Gives enumeration values their names and works out adaptive banner sizes. The precision names
 * also serve as input: the profile reader matches its text against them, so renaming one changes
 * which profiles are accepted.
 */
#include "kits/primary_ads/PrimaryAdsTypes.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "kits/ad_screen/AdScreen.h"

namespace PrimaryAds {

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "Unknown";
}

AdSize AdSize::AnchoredAdaptive(int widthDp) {
    // Zero and negative widths are treated like FullWidth. The shorter screen side counts: 1080 by
    // 2400 pixels at density 3 gives 360 dp.
    if (widthDp == FullWidth || widthDp <= 0) {
        const float density = AdKit::AdScreen::Density();
        widthDp = int(std::lround(float(std::min(Engine::Screen::width(), Engine::Screen::height())) / density));
    }
    // 360 dp gives 54; 320 gives 48, raised to 50; 728 gives 109, cut to 90.
    const int height = std::clamp(int(std::lround(widthDp * 0.15)), 50, 90);
    return {widthDp, height, true};
}

const char* PrecisionName(AdValue::PrecisionType precision) {
    switch (precision) {
        case AdValue::PrecisionType::Unknown: return "Unknown";
        case AdValue::PrecisionType::Estimated: return "Estimated";
        case AdValue::PrecisionType::PublisherProvided: return "PublisherProvided";
        case AdValue::PrecisionType::Precise: return "Precise";
    }
    return "Unknown";
}

}  // namespace PrimaryAds
