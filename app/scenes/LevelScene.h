#pragma once
#include <memory>

#include "app/scenes/SceneSettings.h"

namespace Engine {
class Prefab;
class Camera;
class GameObject;
}  // namespace Engine

// The part of the Gameplay scene that a level needs: the main camera, the event system, the
// game manager with both themes and the level transition effect. The level tools and the
// headless runner play a single level in it exactly as the game shows it.
struct LevelScene {
    // Builds the objects into the scene being built; returns the main camera.
    static Engine::Camera* BuildCommon(const SceneSettings& settings);
    // The common objects plus one instance of `level` at the spawn point.
    static void Build(const SceneSettings& settings, const std::shared_ptr<Engine::Prefab>& level);
};
