#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {
class CanvasGroup;
}

// The base of the game's modal panels. Showing the panel's root opens it: it fades in and
// marks that a dialog is open, so the level ignores touches. ClosePanel fades it out and,
// when the fade has ended, clears the mark and hides the root. A short vibration goes with
// opening and closing. Several dialogs share the one mark: whichever closes last clears it.
class DialogueBaseClass : public Engine::Component {
public:
    // The root hidden when the dialog has closed; the dialog's own object when unset.
    Engine::Handle<Engine::GameObject> panelParent;
    // The group whose alpha fades the whole dialog; the one on panelParent when unset.
    Engine::Handle<Engine::CanvasGroup> mainCanvasGroup;
    float panelInDur = 0.3f;
    float panelOutDur = 0.3f;

    void OnEnable() override;
    virtual void OpenPanel();
    virtual void ClosePanel();
    void ResetDialogueValues();

protected:
    // Fades the group out over panelOutDur; at the end clears the open mark and hides the root.
    void FadeOutAndHide();
    // The button click of the interface.
    static void PlayClick();
    static void PlayHaptic(bool opening);
};
