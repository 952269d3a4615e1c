#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "src/presentation/DialogueBaseClass.h"

namespace Engine {
class Image;
}

// The rate dialog: a row of stars. Any rating ends the rate dialogs for good (stored
// "IsRated"); four or five stars also ask the store for its review sheet.
class RatePopUp : public DialogueBaseClass {
public:
    // The lit star images, first star first.
    std::vector<Engine::Handle<Engine::Image>> rateBtns;

    // `rateIndex` is the star's number, 1 for the first.
    void RateBtn(int rateIndex);

    void Start() override;
};
