/*
 * Paints the same set of pictures twice, once with the full scan and once with the tiled fill, and
 * requires the two sets to be identical byte for byte. The fill is chosen by a switch in ThemeArt
 * that stays set between calls, so it must be set before each painting pass. Pictures are matched
 * by their position in the list, which is why both passes go through one function.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/ThemeArt.h"
#include "engine/ui/Sprite.h"

namespace {

using SpriteList = std::vector<std::shared_ptr<Engine::Sprite>>;

// Every kind of picture the game paints, at sizes that are and are not whole tiles.
SpriteList PaintEverything() {
    // The list ends up with 31 pictures: 11 sprites for each of the two themes and 9 single
    // shapes.
    SpriteList out;
    for (bool night : {false, true}) {
        DayNightModeTheme theme;
        ThemeArt::PaintTheme(theme, night, ThemeArt::Extras{});
        for (const auto& s : {theme.tutorialBtnSprite, theme.settingsSprite, theme.hintSprite, theme.skipSprite,
                              theme.retrySprite, theme.gotItUiBtnSprite, theme.nextUiBtnSprite, theme.crossUiBtnSprite,
                              theme.tickUiBtnSprite, theme.hintVideoIconSprite, theme.skipVideoIconSprite})
            out.push_back(s);
    }
    out.push_back(ThemeArt::RoundedRect(252, 128, 64.0f));
    out.push_back(ThemeArt::RoundedRect(203, 61, 12.0f));
    out.push_back(ThemeArt::RoundedRect(72, 8, 4.0f));
    out.push_back(ThemeArt::Disc(37));
    out.push_back(ThemeArt::Star(true, 90));
    out.push_back(ThemeArt::Star(false, 90));
    out.push_back(ThemeArt::CloseGlyph(45));
    out.push_back(ThemeArt::Hand(130));
    out.push_back(ThemeArt::Polyline(301, 157, {{-140, -70}, {0, 60}, {20, -10}, {145, 72}}, 9.0f));
    return out;
}

TEST(ThemeArtTest, TheTiledFillPaintsExactlyThePixelsOfTheFullScan) {
    ThemeArt::UseTiledFill(false);
    const SpriteList full = PaintEverything();
    ThemeArt::UseTiledFill(true);
    const SpriteList tiled = PaintEverything();
    ASSERT_EQ(full.size(), tiled.size());
    for (size_t i = 0; i < full.size(); ++i) {
        ASSERT_TRUE(full[i] && tiled[i]) << "picture " << i;
        // These are pointers. If the second pass returned the first pass's sprites, each picture
        // would be compared with itself and the test would prove nothing.
        EXPECT_NE(full[i], tiled[i]) << "picture " << i << " was not painted again";
        ASSERT_EQ(full[i]->width, tiled[i]->width);
        ASSERT_EQ(full[i]->height, tiled[i]->height);
        size_t differing = 0, inked = 0;
        // Each comparison adds 0 or 1, so this counts differing bytes in all channels, alpha
        // included.
        for (size_t b = 0; b < full[i]->pixels.size(); ++b) differing += full[i]->pixels[b] != tiled[i]->pixels[b];
        // Starts at byte 3 and steps by 4 to visit just the alpha values. Two pictures that are
        // both fully transparent would match, so some ink is required as well.
        for (size_t b = 3; b < full[i]->pixels.size(); b += 4) inked += full[i]->pixels[b] != 0;
        EXPECT_EQ(differing, 0u) << full[i]->name << " (" << full[i]->width << "x" << full[i]->height << ")";
        EXPECT_GT(inked, 0u) << full[i]->name << " is empty";
    }
}

}  // namespace
