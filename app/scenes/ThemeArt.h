#pragma once
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "src/game/DayNightModeTheme.h"

namespace Engine {
class Sprite;
}

// The game's interface pictures, drawn by code: every shape is a signed distance field
// painted with a one-pixel anti-aliased edge into RGBA pixels. Each picture is made once per
// process for a given size and colours and then shared.
//
// Themed pictures (the buttons of the bottom bar, the badges, the next and got-it buttons)
// take their colours from the theme they are drawn for, so a deployment that changes a
// theme's colours in the settings gets matching buttons. The neutral pictures (cards, switch
// parts, stars, the hand) are white or nearly so and are tinted by their images' colours.
class ThemeArt {
public:
    // Colours that are not part of a theme.
    struct Extras {
        Engine::Color videoBadgeColor{0.96f, 0.42f, 0.20f, 1};
    };

    // Fills every sprite field of `theme` with pictures in its colours. `night` picks the
    // button faces for a dark background.
    static void PaintTheme(DayNightModeTheme& theme, bool night, const Extras& extras);

    // Square pixel size of the round buttons' pictures.
    static constexpr int kIconSize = 160;

    // White pictures, tinted by their images.
    static std::shared_ptr<Engine::Sprite> RoundedRect(int width, int height, float radius);
    static std::shared_ptr<Engine::Sprite> Disc(int size);
    static std::shared_ptr<Engine::Sprite> Star(bool filled, int size);
    // A close cross on a transparent ground.
    static std::shared_ptr<Engine::Sprite> CloseGlyph(int size);
    // Transparent in the middle, opaque towards the edges.
    static std::shared_ptr<Engine::Sprite> Vignette();
    // A pointing hand, fingertip at the top centre (pivot (0.5, kHandTip)).
    static std::shared_ptr<Engine::Sprite> Hand(int size);
    static constexpr float kHandTip = 0.97f;
    // A stroke through `corners` (pixel units, origin at the picture's centre, y up) in a
    // picture of the given size.
    static std::shared_ptr<Engine::Sprite> Polyline(int width, int height, const std::vector<Engine::Vector2>& corners,
                                                    float thickness);

    // Pictures are painted tile by tile, skipping the tiles a shape's edge does not cross.
    // Off, every pixel is computed: the tests compare the two. Forgets the pictures made.
    static void UseTiledFill(bool on);
};
