#include "src/consent/SplashManager.h"

#include "engine/storage/PlayerPrefs.h"
#include "src/consent/SplashCallback.h"

void SplashManager::Start() {
    Engine::PlayerPrefs::SetInt("PrivacyPolicy", 1);
    OnPolicyAccepted();
}

void SplashManager::OnPolicyAccepted() {
    if (SplashCallback* callback = Callback.Get()) callback->OnPolicyAccepted();
}
