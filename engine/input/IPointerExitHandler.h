#pragma once

namespace Engine {

class PointerEventData;

// Implemented by components that want to know that the pointer left the object.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace Engine
