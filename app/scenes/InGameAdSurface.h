#pragma once
#include "app/scenes/AdsToolsSettings.h"

namespace Engine {
class Camera;
class GameObject;
class RectTransform;
}  // namespace Engine
class GameManager;
class GadsmeAdsManager;

// The in-game ad of the Gameplay scene: a world-space canvas in the level's space (in the band
// above the drawings, beside the level label or under it, see InGameAdPlacement) carrying the
// kit's surface image, and the GadsmeAdsManager
// object that starts the kit with the scene camera. The canvas object is the game manager's
// GadsmeAdObject and starts inactive: the HUD and the tutorial dialog switch it.
struct InGameAdSurface {
    // `label`: the HUD's level label, which the surface keeps clear of.
    static GadsmeAdsManager* Build(const AdsToolsSettings& settings, GameManager& gameManager, Engine::Camera* camera,
                                   Engine::RectTransform* label);
    // Canvas units across the surface (its picture is drawn at this resolution or finer).
    static constexpr float kCanvasWidth = 300.0f;
};
