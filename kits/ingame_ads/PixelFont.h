#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace InGameAds {

// A 5 x 7 pixel font for the creatives the kit paints itself: capitals, digits, space and
// a little punctuation (lower case is drawn as capitals; anything else as a blank).
class PixelFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;  // glyph and one column of space

    // Width in pixels of `text` drawn at `scale` pixels per font pixel.
    static int TextWidth(std::string_view text, int scale);
    // Draws `text` into an RGBA8 picture (rows from the top) with its top-left corner at
    // (x, y); pixels outside the picture are skipped.
    static void Draw(std::vector<uint8_t>& rgba, int width, int height, int x, int y, std::string_view text, int scale,
                     const uint8_t color[4]);
};

}  // namespace InGameAds
