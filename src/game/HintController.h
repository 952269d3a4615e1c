#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class HintIndicationScript;

// Shows the level's hint when a hint is granted and hides it when the player touches the
// level (or the HUD opens the settings or the tutorial).
class HintController : public Engine::Component {
public:
    Engine::Handle<HintIndicationScript> hintObject;
    bool isHintShowing = false;

    void ShowHint();
    void HideHint();

    void OnEnable() override;
    void OnDisable() override;
};
