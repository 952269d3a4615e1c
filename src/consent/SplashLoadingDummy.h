#pragma once
#include "src/consent/SplashCallback.h"

// A splash callback that does nothing: for a first scene without a loading bar, which loads
// the game by other means.
class SplashLoadingDummy : public SplashCallback {
public:
    void OnPolicyAccepted() override {}
};
