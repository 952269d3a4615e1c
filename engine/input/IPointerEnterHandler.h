#pragma once

namespace Engine {

class PointerEventData;

// Implemented by components that want to know that the pointer moved onto the object.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace Engine
