#pragma once
#include "app/scenes/SceneSettings.h"

namespace Engine {
class Camera;
}
class GameManager;
class UiManager;

// The HUD of the Gameplay scene and everything the player meets around the level: the level
// label at the top, the bottom bar of buttons (settings, tutorial, hint with its video badge,
// skip with its video badge, retry) above the banner's place, the success presentation
// (badge, dimmer, next button), the failure sign and the red vignette, and the dialogs (the
// in-game ad surface beside the label lives in the level's space: InGameAdSurface). It also paints both themes' sprites, and puts the first-ad
// cool-down, the store review, the camera fitting, the shake and the quality stepping into
// the scene.
//
// The level drawings keep clear of it: the label stays in the top 105 units and the bar with
// the banner under it in the bottom 145 units of the 960-unit height, the margins the level
// set is checked against.
struct HudCanvas {
    // Height kept free under the bottom bar for the banner.
    static constexpr float kBannerReserve = 56.0f;
    // Height of the success presentation's dimmed band at the bottom, in canvas units.
    static constexpr float kSuccessBandHeight = 144.0f;

    static UiManager* Build(const SceneSettings& settings, GameManager& gameManager, Engine::Camera* camera);
};
