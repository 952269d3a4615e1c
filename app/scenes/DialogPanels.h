#pragma once
#include "app/scenes/SceneSettings.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Engine
class CantDrawPopUp;
class HintPopUp;
class RatePopUp;
class SettingsPanel;
class TutorialPopUp;

// The dialogs of the Gameplay scene, on a canvas of their own in front of the HUD: settings,
// tutorial (with its demonstration), hint, rate and cannot-draw. Each root is built hidden;
// showing it opens the dialog.
struct DialogPanels {
    struct Built {
        Engine::GameObject* canvas = nullptr;
        SettingsPanel* settings = nullptr;
        TutorialPopUp* tutorial = nullptr;
        HintPopUp* hint = nullptr;
        RatePopUp* rate = nullptr;
        CantDrawPopUp* cantDraw = nullptr;
        // The tutorial's parts that the theme recolours and re-skins.
        Engine::Image* tutorialBg = nullptr;
        Engine::Image* tutorialHeading = nullptr;
        Engine::Text* tutorialText = nullptr;
        Engine::Image* tutorialBaseShape = nullptr;
        Engine::Image* gotIt = nullptr;
        // The cannot-draw dialog's way to the hint dialog, wired by the HUD.
        Engine::Button* cantDrawHintButton = nullptr;
    };
    // `theme` gives the colours the dialogs are built in (the day theme).
    static Built Build(const SceneSettings& settings, const DayNightModeTheme& theme);
};
