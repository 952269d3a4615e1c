#include "src/presentation/SettingsPanel.h"

#include "engine/audio/AudioClip.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/tween/UiTweens.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/presentation/SoundManager.h"

void SettingsPanel::Start() {
    if (SoundManager* sound = SoundManager::instance.Get())
        if (const auto& clip = sound->gameSoundSFX.toggleBtnSound) duration = clip->length();
}

bool SettingsPanel::Flip(bool& flag, Engine::GameObject* knob, Engine::Image* offImg) {
    // The knob is a layout child whose anchor point is its parent's pivot, so its local x is
    // its anchored x.
    Engine::RectTransform* rail = knob ? Engine::RectTransform::Of(knob) : nullptr;
    if (flag) {
        if (rail) Tween::DOAnchorPosX(rail, kKnobOffX, duration);
        if (offImg) Tween::DOFade(offImg, 1.0f, duration);
        flag = false;
    } else {
        if (rail) Tween::DOAnchorPosX(rail, kKnobOnX, duration);
        flag = true;
        if (offImg) Tween::DOFade(offImg, 0.0f, duration);
    }
    return flag;
}

void SettingsPanel::OnHapticBtnClick() {
    Flip(AppConstants::isHaptic, hapticToggleKnob.Get(), hapticOffImg.Get());
    PlayClick();
}

void SettingsPanel::OnSoundFxBtnClick() {
    const bool on = Flip(AppConstants::isSound, soundToggleKnob.Get(), soundOffImg.Get());
    // Heard only when sound is now on, and even then the effects source that the last mute
    // disabled comes back only with the toggle event below.
    PlayClick();
    Delegates::OnSoundAudioToggle.Invoke(!on);
}

void SettingsPanel::OnMusicFxBtnClick() {
    const bool on = Flip(AppConstants::isMusic, musicToggleKnob.Get(), musicOffImg.Get());
    PlayClick();
    Delegates::OnMusicAudioToggle.Invoke(!on);
}

void SettingsPanel::PrivacyLink() {
    if (privacyPolicyUrl.empty()) {
        Engine::Debug::LogWarning("Privacy policy: no address is configured");
        return;
    }
    Engine::Application::OpenURL(privacyPolicyUrl);
}

void SettingsPanel::ClosePanel() {
    PlayClick();
    DialogueBaseClass::ClosePanel();
}
