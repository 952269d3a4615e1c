#pragma once
#include "app/scenes/SceneSettings.h"

class AdsManager;

// The Gameplay scene (build index 1): camera, event system, the game manager with its
// spawn point, themes, hint material and transition effect. Services of the Loading scene
// that are missing (a run that starts here) are created so that the level flow works alone.
struct GameplayScene {
    static constexpr int kBuildIndex = 1;
    static constexpr const char* kName = "Gameplay";
    static void Register(const SceneSettings& settings);
    static void Build(const SceneSettings& settings);
    // The services the Loading scene would have made: remote values (with the scene's level
    // order), the ads facade, the sound manager. Each is made only when absent. Returns the
    // ads facade, also while a new one has not woken (and so is not `AdsManager::Instance`) yet.
    static AdsManager* EnsureServices(const SceneSettings& settings);
};
