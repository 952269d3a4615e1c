#pragma once
#include "engine/core/Action.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A push button: a click (down and up on it with the left button or a finger) raises
// onClick, when the button is interactable and no canvas group above turns interaction off.
class Button : public Selectable, public IPointerClickHandler {
public:
    Action<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Engine
