/*
 * Raises onClick for a left click, and drops it when the button is inactive, disabled or not
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/input/PointerEventData.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace Engine
