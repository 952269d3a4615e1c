#pragma once

namespace Engine {

class PointerEventData;

// Implemented by components that want to know that the pointer went down and up on this object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace Engine
