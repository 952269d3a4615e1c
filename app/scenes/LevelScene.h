#pragma once
#include <memory>

#include "app/scenes/SceneSettings.h"

namespace Engine {
class Prefab;
class Camera;
class GameObject;
}  // namespace Engine
class GameManager;

// The part of the Gameplay scene that a level needs: the main camera, the event system, the
// game manager with both themes and the level transition effect. The level tools and the
// headless runner play a single level in it exactly as the game shows it.
struct LevelScene {
    struct Common {
        Engine::Camera* camera;
        GameManager* gameManager;
    };
    // The main camera (tagged, placed and sized from the settings, day background) and the
    // event system: what every scene of the game starts with.
    static Engine::Camera* BuildCameraAndEvents(const SceneSettings& settings);
    // Builds the objects into the scene being built.
    static Common BuildCommon(const SceneSettings& settings);
    // The common objects plus one instance of `level` at the spawn point.
    static void Build(const SceneSettings& settings, const std::shared_ptr<Engine::Prefab>& level);
};
