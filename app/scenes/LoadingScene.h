#pragma once
#include "app/scenes/SceneSettings.h"

// The first scene (build index 0): the services that live for the whole run, and the splash
// with its loading bar, which opens the Gameplay scene when full.
struct LoadingScene {
    static constexpr int kBuildIndex = 0;
    static constexpr const char* kName = "Loading";
    static void Register(const SceneSettings& settings);
    static void Build(const SceneSettings& settings);
};
