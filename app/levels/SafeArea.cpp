#include "app/levels/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace LevelTool {

double SafeArea::OrthographicSize(double aspect) {
    // The camera compares a single-precision aspect: the first test in single precision, the
    // rest widened to double.
    const float a = float(aspect);
    const double w = double(a);
    if (a >= 0.56f) return 9.66;
    if (w >= 0.55) return 9.6;
    if (w >= 0.54) return 10.0;
    if (w >= 0.53) return 10.26;
    if (w >= 0.52) return 10.38;
    if (w >= 0.51) return 10.65;
    if (a >= 0.5f) return 10.8;
    if (w > 0.48) return 10.9;
    if (w > 0.47) return 11.0;
    if (w > 0.46) return 11.2;
    if (w > 0.45) return 11.68;
    return 11.9;
}

namespace {

// Every rung's narrowest member, plus the narrowest screen itself: the smallest view over all
// aspects lies among these, because within a rung the height is fixed and the width grows.
template <typename F>
double MinOverLadder(double narrowest, F extent) {
    const double bounds[] = {0.45, 0.46, 0.47, 0.48, 0.5, 0.51, 0.52, 0.53, 0.54, 0.55, 0.56};
    double best = extent(narrowest);
    for (double b : bounds) {
        // Just past the bound, in single precision, so each rung is entered.
        for (float a = float(b); a <= float(b) + 4e-7f; a = std::nextafter(a, 1.0f)) {
            if (double(a) < narrowest) continue;
            best = std::min(best, extent(double(a)));
        }
    }
    return best;
}

}  // namespace

double SafeArea::MinHalfWidth(double narrowestAspect) {
    return MinOverLadder(narrowestAspect, [](double a) { return double(float(a)) * OrthographicSize(a); });
}

double SafeArea::MinHalfHeight(double narrowestAspect) {
    return MinOverLadder(narrowestAspect, [](double a) { return OrthographicSize(a); });
}

SafeArea SafeArea::ForLevels() {
    const double hw = MinHalfWidth(), hh = MinHalfHeight();
    return {-(hw - kSideMargin), hw - kSideMargin, -hh + kBottomBarMargin, hh - kLabelMargin};
}

std::string SafeArea::Describe() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "x from %.2f to %.2f, y from %.2f to %.2f", left, right, bottom, top);
    return buf;
}

}  // namespace LevelTool
