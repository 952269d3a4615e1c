/*
 * Pointer events set two flags, and ApplyTint picks one colour from them: disabled wins over
 * pressed, pressed over hovered. The handlers tint at once. LateUpdate tints again, which covers
 * changes that come without an event, such as a canvas group turning interaction off.
 */
#include "engine/ui/Selectable.h"

#include "engine/input/PointerEventData.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::Awake() {
    // A graphic assigned before Awake is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(colors.disabledColor);
    else if (m_pressed)
        g->SetTint(colors.pressedColor);
    else if (m_hovered)
        g->SetTint(colors.highlightedColor);
    else
        g->SetTint(colors.normalColor);
}

// Interactable flags are plain fields, so the look follows them once per frame.
void Selectable::LateUpdate() { ApplyTint(); }

// Clears both flags so that a press or hover held at this moment does not show again when the
// object is next enabled.
void Selectable::OnDisable() {
    m_pressed = m_hovered = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_pressed = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_hovered = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_hovered = false;
    ApplyTint();
}

}  // namespace Engine
