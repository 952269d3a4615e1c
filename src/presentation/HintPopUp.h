#pragma once
#include "src/presentation/DialogueBaseClass.h"

// The hint dialog: its button grants a hint at once, without an ad.
class HintPopUp : public DialogueBaseClass {
public:
    void WatchAdToGetHint();
    void ClosePanel() override;
};
