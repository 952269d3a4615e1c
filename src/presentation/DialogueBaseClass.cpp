/*
 * Drives a modal panel from enabling to hiding. OnEnable first resolves the two handles, then
 * OpenPanel raises the shared static flag and fades the canvas group in. ClosePanel runs the same
 * path backwards, but drops the flag and deactivates the root only when the fade-out completes.
 * That order matters, because deactivating the root earlier would hide the panel before its fade
 * could be seen.
 */
#include "src/presentation/DialogueBaseClass.h"

#include "engine/ui/CanvasGroup.h"
#include "kits/haptics/Haptics.h"
#include "kits/tween/UiTweens.h"
#include "src/game/AppConstants.h"
#include "src/presentation/SoundManager.h"

void DialogueBaseClass::OnEnable() {
    ResetDialogueValues();
    OpenPanel();
}

void DialogueBaseClass::ResetDialogueValues() {
    if (!panelParent) panelParent = gameObject();
    if (!mainCanvasGroup) {
        // Only at this first lookup: later openings start from where the last close left
        // the alpha, which is 0.
        mainCanvasGroup = panelParent->GetComponent<Engine::CanvasGroup>();
        if (auto* group = mainCanvasGroup.Get()) group->alpha = 0.0f;
    }
}

void DialogueBaseClass::PlayHaptic(bool opening) {
    if (!AppConstants::isHaptic) return;
    Haptics::HapticController::Play(opening ? Haptics::HapticType::Selection : Haptics::HapticType::LightImpact, false);
}

void DialogueBaseClass::PlayClick() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySFX_UI(sound->gameSoundSFX.buttonClickSound, 1.0f);
}

void DialogueBaseClass::OpenPanel() {
    PlayHaptic(true);
    AppConstants::IsDialogueOpened = true;
    if (auto* group = mainCanvasGroup.Get()) {
        // A closing fade may still be running on this group; two tweens would then write the same
        // alpha.
        Tween::Kill(group);
        Tween::DOFade(group, 1.0f, panelInDur);
    }
}

void DialogueBaseClass::ClosePanel() {
    PlayHaptic(false);
    FadeOutAndHide();
}

void DialogueBaseClass::FadeOutAndHide() {
    Engine::CanvasGroup* group = mainCanvasGroup.Get();
    // The callback runs after this call has returned, so it holds a handle and looks the dialog up
    // again. The flag is cleared before that lookup and does not depend on the dialog still
    // existing.
    Engine::Handle<DialogueBaseClass> self = this;
    auto done = [self] {
        AppConstants::IsDialogueOpened = false;
        if (DialogueBaseClass* me = self.Get())
            if (Engine::GameObject* root = me->panelParent.Get()) root->SetActive(false);
    };
    if (!group) {
        // Without a group there is nothing to fade: close at once.
        done();
        return;
    }
    Tween::Kill(group);
    Tween::DOFade(group, 0.0f, panelOutDur)->OnComplete(done);
}
