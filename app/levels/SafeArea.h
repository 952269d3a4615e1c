#pragma once
#include <string>

namespace LevelTool {

// The part of the world that every supported phone shows and that the HUD leaves free, with the
// camera centred on the level's spawn point. The camera picks its orthographic size from a ladder
// of aspect ratios, and the ladder is not monotonic: the visible width is smallest just above
// aspect 0.46 (11.2 x 0.46 = 5.15 half-width), not at the narrowest screen 0.45 (11.9 x 0.45 =
// 5.36), and the visible height is smallest at 0.55 (size 9.6). The view a level must fit is the
// intersection over every aspect from 0.45 up, which includes the narrowest screen's view.
struct SafeArea {
    // The ladder's sizes, as the camera applies them.
    static double OrthographicSize(double aspect);
    // Half extents of the smallest view over all aspects from `narrowestAspect` on.
    static double MinHalfWidth(double narrowestAspect = kNarrowestAspect);
    static double MinHalfHeight(double narrowestAspect = kNarrowestAspect);

    static constexpr double kNarrowestAspect = 0.45;
    // World units kept free at the sides (half the tube, a node, and room for the finger), under
    // the level label at the top, and above the bottom bar of buttons (with the banner under it).
    static constexpr double kSideMargin = 0.45;
    static constexpr double kLabelMargin = 2.6;
    static constexpr double kBottomBarMargin = 3.6;

    double left, right, bottom, top;

    // The area the level set is checked against.
    static SafeArea ForLevels();
    std::string Describe() const;
};

}  // namespace LevelTool
