#include "src/consent/SplashScript.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "kits/tween/Tweener.h"
#include "kits/tween/UiTweens.h"

void SplashScript::StartLoading() {
    if (Engine::GameObject* bar = loadingObj.Get()) bar->SetActive(true);
    Engine::Image* fill = loadingFill.Get();
    if (!fill) {
        LoadMainMenu();
        return;
    }
    Engine::Handle<SplashScript> self = this;
    Tween::DOFillAmount(fill, 1.0f, loadingTime)->SetEase(Tween::Ease::Flash)->OnComplete([self] {
        if (SplashScript* s = self.Get()) s->LoadMainMenu();
    });
}

void SplashScript::LoadMainMenu() {
    // The ads layer's app-open auto-show switch is turned off here once the ads work exists.
    Engine::Runtime::Get().RequestLoadScene(1);
}
