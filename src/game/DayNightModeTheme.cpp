/*
 * Builds the two fallback themes, colours only: the sprite pointers stay null. All colours have 1
 * as their fourth component.
 */
#include "src/game/DayNightModeTheme.h"

// GameManager::CurrentTheme also returns this theme when no manager or mode is set.
DayNightModeTheme DayNightModeTheme::DefaultDay() {
    DayNightModeTheme t;
    t.baseLineColor = {0.80f, 0.81f, 0.84f, 1};
    t.lineTraceColor = {0.16f, 0.47f, 0.96f, 1};
    t.successLineColor = {0.20f, 0.75f, 0.38f, 1};
    t.failureLineColor = {0.92f, 0.26f, 0.24f, 1};
    t.backgroundColor = {0.97f, 0.96f, 0.93f, 1};
    t.levelNumTextColor = {0.18f, 0.20f, 0.26f, 1};
    t.tutorialTextColor = {0.18f, 0.20f, 0.26f, 1};
    t.tutorialHintLineColor = {0.98f, 0.72f, 0.12f, 1};
    return t;
}

// Fills the same eight fields as DefaultDay; a colour added to one belongs in the other too.
DayNightModeTheme DayNightModeTheme::DefaultNight() {
    DayNightModeTheme t;
    t.baseLineColor = {0.26f, 0.28f, 0.34f, 1};
    t.lineTraceColor = {0.30f, 0.78f, 1.00f, 1};
    t.successLineColor = {0.35f, 0.90f, 0.52f, 1};
    t.failureLineColor = {1.00f, 0.38f, 0.36f, 1};
    t.backgroundColor = {0.08f, 0.09f, 0.13f, 1};
    t.levelNumTextColor = {0.92f, 0.93f, 0.96f, 1};
    t.tutorialTextColor = {0.92f, 0.93f, 0.96f, 1};
    t.tutorialHintLineColor = {1.00f, 0.80f, 0.25f, 1};
    return t;
}
