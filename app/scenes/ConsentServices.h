#pragma once

class AdsManager;
struct SceneSettings;

// Gives the consent controller and the connectivity watch on the ads manager's object (which
// survives scene loads) their scene settings, adding either when the object lacks it, and
// points the manager's ConsentSettings and InternetPanel at them. Called once, when the
// manager's object is built.
class ConsentServices {
public:
    static void Equip(AdsManager& ads, const SceneSettings& settings);
};
