#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SplashCallback;

// The first scene's manager. Before the first frame it marks the privacy policy as accepted
// ("PrivacyPolicy" = 1, on every start), passes its app-open auto-show setting to the ads
// manager, starts the ads layer, runs the splash callback (the loading bar) and starts the
// game-analytics service.
class SplashManager : public Engine::Component {
public:
    Engine::Handle<SplashCallback> Callback;
    // Passed to the ads manager's app-open auto-show switch at start: whether an app-open ad
    // that loads during the splash may show at once.
    bool ShowAppopenOnLoad = true;

    void Start() override;

private:
    void OnPolicyAccepted();
};
