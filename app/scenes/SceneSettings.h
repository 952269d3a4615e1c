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

    // The HUD and its dialogs. The privacy-policy address is opened from the settings dialog;
    // only http and https addresses are taken.
    std::string privacyPolicyUrl = "https://www.example.com/strokewise/privacy";
    Engine::Color vignetteColor{0.86f, 0.10f, 0.12f, 1};
    Engine::Color starColor{1.00f, 0.76f, 0.16f, 1};
    Engine::Color videoBadgeColor{0.96f, 0.42f, 0.20f, 1};
    // The veil behind an open dialog.
    Engine::Color dialogBackdropColor{0.0f, 0.0f, 0.0f, 0.55f};
    // A store-review error to force ("", "NoError", "StoreNotFound", ...), for trying the
    // failure paths of the review request.
    std::string reviewForceError;

    // The consent and connectivity settings of the ads manager's object: the device for which
    // the consent kit simulates the EEA in test mode (empty: the controller's own default), and
    // when the connectivity watch looks (0 never, 1 once a second, 2 at each scene change).
    std::string consentTestDeviceId;
    int internetPanelVisibility = 2;

    // Reads "config/settings" from the asset folder.
    static SceneSettings Load();
    static SceneSettings Parse(const std::string& text);
};
