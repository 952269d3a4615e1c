#pragma once
#include <memory>

#include "engine/math/Color.h"

namespace Engine {
class Sprite;
}

// The colours and sprites of one visual theme (day or night), set in the scene.
struct DayNightModeTheme {
    Engine::Color baseLineColor;
    Engine::Color lineTraceColor;
    Engine::Color successLineColor;
    Engine::Color failureLineColor;
    Engine::Color backgroundColor;
    Engine::Color levelNumTextColor;
    Engine::Color tutorialTextColor;
    Engine::Color tutorialHintLineColor;
    std::shared_ptr<Engine::Sprite> tutorialBtnSprite;
    std::shared_ptr<Engine::Sprite> settingsSprite;
    std::shared_ptr<Engine::Sprite> hintSprite;
    std::shared_ptr<Engine::Sprite> skipSprite;
    std::shared_ptr<Engine::Sprite> retrySprite;
    std::shared_ptr<Engine::Sprite> gotItUiBtnSprite;
    std::shared_ptr<Engine::Sprite> nextUiBtnSprite;
    std::shared_ptr<Engine::Sprite> crossUiBtnSprite;
    std::shared_ptr<Engine::Sprite> tickUiBtnSprite;
    std::shared_ptr<Engine::Sprite> hintVideoIconSprite;
    std::shared_ptr<Engine::Sprite> skipVideoIconSprite;

    // The colours of the two themes when the scene settings give none.
    static DayNightModeTheme DefaultDay();
    static DayNightModeTheme DefaultNight();
};
