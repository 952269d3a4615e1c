#pragma once
#include "engine/core/Component.h"

// What the splash runs once the privacy policy counts as accepted: the loading bar
// (SplashScript), or nothing (SplashLoadingDummy).
class SplashCallback : public Engine::Component {
public:
    virtual void OnPolicyAccepted() = 0;
};
