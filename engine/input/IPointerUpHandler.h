#pragma once

namespace Engine {

class PointerEventData;

// Implemented by components that want to know that the pointer that went down on this object was lifted, wherever it is now.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace Engine
