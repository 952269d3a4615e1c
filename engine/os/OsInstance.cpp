/*
 * Reads the class name from the definition, which the object keeps alive.
 */
#include "engine/os/OsInstance.h"

#include "engine/os/OsClassDefinition.h"

namespace Engine {

const std::string& OsInstance::className() const { return m_definition->name(); }

}  // namespace Engine
