#include "app/levels/SafeArea.h"

#include "src/presentation/CameraScreenResolution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace LevelTool {

double SafeArea::OrthographicSize(double aspect) {
    // The camera's own ladder, at the single-precision aspect the camera reports.
    return double(CameraScreenResolution::OrthoSizeForAspect(float(aspect)));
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
