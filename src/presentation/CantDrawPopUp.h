#pragma once
#include "src/presentation/DialogueBaseClass.h"

// The cannot-draw dialog: authored content with the base dialog's opening and closing.
class CantDrawPopUp : public DialogueBaseClass {};
