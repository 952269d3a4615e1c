#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "src/game/DayNightModeTheme.h"

// The scene settings a deployment can change without a rebuild, read from
// assets/config/settings.json. A missing or faulty value is logged and its default kept.
struct SceneSettings {
    float cameraOrthographicSize = 9.66f;
    Engine::Vector3 cameraPosition{0, 0, -10};
    Engine::Vector3 levelSpawnPoint{0, 0, 0};
    int startingLevel = 1;
    std::vector<int> levelsOrder;
    DayNightModeTheme dayTheme;
    DayNightModeTheme nightTheme;
    // Seconds the splash's loading bar takes to fill.
    float loadingTime = 2.0f;

    // Reads "config/settings" from the asset folder.
    static SceneSettings Load();
    static SceneSettings Parse(const std::string& text);
};
