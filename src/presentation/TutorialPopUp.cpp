/*
 * Opens the tutorial together with its demonstration hand and switches the ad surface off while it
 * shows. Closing brings the surface back if ads of that kind are enabled, stops the hand and fades
 * the panel out. The first close ever also starts the timer for the first ad.
 */
#include "src/presentation/TutorialPopUp.h"

#include "engine/log/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "kits/tween/UiTweens.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/game/AppConstants.h"
#include "src/game/GameManager.h"
#include "src/game/HintIndicationScript.h"

namespace {
constexpr const char* kFtue = "FTUE";

void SetAdSurfaceActive(bool active) {
    if (GameManager* gm = GameManager::Instance.Get())
        if (Engine::GameObject* surface = gm->GadsmeAdObject.Get()) surface->SetActive(active);
}
}  // namespace

void TutorialPopUp::OnEnable() {
    // This override replaces the base OnEnable, so the group must be looked up here before
    // OpenPanel fades it.
    ResetDialogueValues();
    if (HintIndicationScript* hand = hintIndicationScript.Get())
        hand->gameObject()->SetActive(true);
    else
        Engine::Debug::LogWarning("Tutorial: no demonstration hand is set");
    OpenPanel();
    if (GameManager::Instance) SetAdSurfaceActive(false);
}

void TutorialPopUp::OpenPanel() {
    DialogueBaseClass::OpenPanel();
    Invoke(&TutorialPopUp::StartTutorial, 0.3f);
}

void TutorialPopUp::StartTutorial() {
    if (HintIndicationScript* hand = hintIndicationScript.Get()) hand->gameObject()->SetActive(true);
}

void TutorialPopUp::ClosePanel() {
    // A missing key reads as 0, and the 1 stored below keeps later closes from starting the timer
    // again.
    if (Engine::PlayerPrefs::GetInt(kFtue, 0) == 0) {
        if (FirstAdLaunchTimer* timer = FirstAdLaunchTimer::instance.Get()) timer->StartTimer();
        Engine::PlayerPrefs::SetInt(kFtue, 1);
    }
    // On every close, not only the first.
    if (AppConstants::showGadsmeAd) SetAdSurfaceActive(true);
    if (HintIndicationScript* hand = hintIndicationScript.Get()) hand->StopHintFollowing();
    // The base ClosePanel is not called, because its haptic and fade are both done here.
    PlayHaptic(false);
    PlayClick();
    FadeOutAndHide();
}
