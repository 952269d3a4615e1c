#pragma once
#include "engine/core/Action.h"
#include "engine/core/Handle.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// An on/off switch: a click flips it. `graphic` (a check mark) is visible only while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Handle<Graphic> graphic;
    Action<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    void ShowGraphic();
    bool m_isOn = true;
};

}  // namespace Engine
