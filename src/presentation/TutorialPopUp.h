#pragma once
#include "engine/core/Handle.h"
#include "src/presentation/DialogueBaseClass.h"

class HintIndicationScript;

// The tutorial: a hand that demonstrates tracing, and a got-it button. It opens by itself on
// the very first launch; its first close ends the first-launch state for good (stored "FTUE")
// and starts the first-ad cool-down. While it is open the in-game ad surface is hidden.
class TutorialPopUp : public DialogueBaseClass {
public:
    // The demonstration hand.
    Engine::Handle<HintIndicationScript> hintIndicationScript;

    void OnEnable() override;
    void OpenPanel() override;
    void ClosePanel() override;
    void StartTutorial();
};
