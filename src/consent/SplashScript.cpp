/*
 * Animates the loading bar and requests the game scene when the tween completes. The bar measures
 * time, not loading progress.
 */
#include "src/consent/SplashScript.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "kits/tween/Tweener.h"
#include "kits/tween/UiTweens.h"
#include "src/ads/AdsManager.h"

void SplashScript::StartLoading() {
    if (Engine::GameObject* bar = loadingObj.Get()) bar->SetActive(true);
    Engine::Image* fill = loadingFill.Get();
    // Without a fill image there is no tween to complete, so the scene is requested at once.
    if (!fill) {
        LoadMainMenu();
        return;
    }
    // The tween may outlast this component, so its completion checks the handle first.
    Engine::Handle<SplashScript> self = this;
    Tween::DOFillAmount(fill, 1.0f, loadingTime)->SetEase(Tween::Ease::Flash)->OnComplete([self] {
        if (SplashScript* s = self.Get()) s->LoadMainMenu();
    });
}

void SplashScript::LoadMainMenu() {
    // No app-open ad pops up by itself once the game scene is on its way.
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->SetAppOpenAutoShow(false);
    Engine::Runtime::Get().RequestLoadScene(1);
}
