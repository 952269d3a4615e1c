#pragma once
#include "app/scenes/AdsToolsSettings.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine
class GameManager;
class GadsmeAdsManager;

// The in-game ad of the Gameplay scene: a world-space canvas in the level's space (beside the
// level label, above the drawings) carrying the kit's surface image, and the GadsmeAdsManager
// object that starts the kit with the scene camera. The canvas object is the game manager's
// GadsmeAdObject and starts inactive: the HUD and the tutorial dialog switch it.
struct InGameAdSurface {
    static GadsmeAdsManager* Build(const AdsToolsSettings& settings, GameManager& gameManager, Engine::Camera* camera);
    // Canvas units across the surface (its picture is drawn at this resolution or finer).
    static constexpr float kCanvasWidth = 300.0f;
};
