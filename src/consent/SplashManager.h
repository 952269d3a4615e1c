#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SplashCallback;

// The first scene's manager: marks the privacy policy as accepted and runs the splash
// callback (the loading bar). The ads layer's start-up joins here with the ads work.
class SplashManager : public Engine::Component {
public:
    Engine::Handle<SplashCallback> Callback;
    bool ShowAppopenOnLoad = true;

    void Start() override;

private:
    void OnPolicyAccepted();
};
