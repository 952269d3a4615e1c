#pragma once

namespace Engine {

class PointerEventData;

// Implemented by components that want to know that the pointer moved while down on this object, past the drag threshold.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace Engine
