/*
 * Announces the hint through a delegate, then closes with a click before the base fade.
 */
#include "src/presentation/HintPopUp.h"

#include "src/game/Delegates.h"

void HintPopUp::WatchAdToGetHint() {
    Delegates::OnHintShown.Invoke();
    ClosePanel();
}

void HintPopUp::ClosePanel() {
    PlayClick();
    DialogueBaseClass::ClosePanel();
}
