#pragma once
#include "engine/core/Handle.h"
#include "src/consent/SplashCallback.h"

namespace Engine {
class Image;
}

// The loading bar of the splash: fills over `loadingTime` seconds with the flash ease, then
// switches off the app-open auto-show and opens the game scene (build index 1).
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
