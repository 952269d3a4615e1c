#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "src/presentation/DialogueBaseClass.h"

namespace Engine {
class Image;
}

// The settings dialog: switches for vibration, sound effects and music, and the link to the
// privacy policy. The switches are authored in the on position, which is how every launch
// starts; the choices are not stored.
class SettingsPanel : public DialogueBaseClass {
public:
    // The off look of each switch: alpha 1 = off, 0 = on.
    Engine::Handle<Engine::Image> hapticOffImg, soundOffImg, musicOffImg;
    // The sliding knob of each switch.
    Engine::Handle<Engine::GameObject> hapticToggleKnob, soundToggleKnob, musicToggleKnob;
    // Seconds of the switch animations; the length of the toggle sound, taken before the first
    // frame.
    float duration = 0.15f;
    // Opened in the browser by PrivacyLink (a scene setting).
    std::string privacyPolicyUrl;

    // The knob's local x in the two positions.
    static constexpr float kKnobOnX = -22.1f;
    static constexpr float kKnobOffX = -84.0f;

    void OnHapticBtnClick();
    void OnSoundFxBtnClick();
    void OnMusicFxBtnClick();
    void PrivacyLink();
    void ClosePanel() override;

    void Start() override;

private:
    // Flips `flag` with its animation; returns the new value.
    bool Flip(bool& flag, Engine::GameObject* knob, Engine::Image* offImg);
};
