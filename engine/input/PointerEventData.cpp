/*
 * Ties a new record to its event system, leaving other fields at their defaults.
 */
#include "engine/input/PointerEventData.h"

#include "engine/input/EventSystem.h"

namespace Engine {

PointerEventData::PointerEventData(EventSystem* system) : eventSystem(system) {}

}  // namespace Engine
