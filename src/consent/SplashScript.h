#pragma once
#include "engine/core/Handle.h"
#include "src/consent/SplashCallback.h"

namespace Engine {
class Image;
}

// The loading bar of the splash: fills over `loadingTime` seconds, then opens the game scene.
class SplashScript : public SplashCallback {
public:
    Engine::Handle<Engine::GameObject> loadingObj;
    Engine::Handle<Engine::Image> loadingFill;
    float loadingTime = 2.0f;

    void OnPolicyAccepted() override { StartLoading(); }

private:
    void StartLoading();
    void LoadMainMenu();
};

// A callback that does nothing (scenes without a loading bar).
class SplashLoadingDummy : public SplashCallback {
public:
    void OnPolicyAccepted() override {}
};
