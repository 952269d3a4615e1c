#pragma once

namespace Engine {

class PointerEventData;

// Implemented by components that want to know that the pointer went down over the object (or a child without a handler of its own).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace Engine
