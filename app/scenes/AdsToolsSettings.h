#pragma once
#include <string>

#include "engine/math/Vector2.h"

// The scene settings of the in-game ad surface and of the hidden logs switch, from the
// "inGameAd" and "monetizationDebugger" sections of assets/config/settings.json. A missing or
// faulty value is logged and its default kept.
struct AdsToolsSettings {
    // The in-game ad surface: its largest height and its margin, in pixels of a 960-pixel-high
    // screen. It sits in the band above the drawings, beside the level label or under it.
    float inGameAdMaxHeight = 110.0f;
    float inGameAdMargin = 10.0f;

    // The hidden logs switch: presses that switch the logs on, the corner button's size as
    // fractions of the screen, and the seconds of game time it exists for.
    int debuggerPresses = 5;
    float debuggerWidth = 0.2f;
    float debuggerHeight = 0.1f;
    float debuggerLifetime = 10.0f;

    static AdsToolsSettings Load();
    static AdsToolsSettings Parse(const std::string& text);
};
