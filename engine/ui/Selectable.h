#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerEnterHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Base of the controls a player presses. It takes the pointer's down (so nothing behind it
// does), and shows its state by tinting its target graphic: normal, hovered, pressed,
// disabled. The target graphic defaults to the graphic on the same object.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    ColorBlock colors;

    // interactable, and no canvas group above turns interaction off.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void ApplyTint();

private:
    bool m_pressed = false;
    bool m_hovered = false;
};

}  // namespace Engine
