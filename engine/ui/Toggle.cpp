/*
 * Holds one bool and mirrors it in the check mark's alpha; a left click on an active, interactable
 * toggle goes through SetIsOn, which ignores an unchanged value.
 */
#include "engine/ui/Toggle.h"

#include "engine/input/PointerEventData.h"

namespace Engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetTint({1, 1, 1, m_isOn ? 1.0f : 0.0f});
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    // Stored and shown before the listeners run, so isOn() already gives them the new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

}  // namespace Engine
