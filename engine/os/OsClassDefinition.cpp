/*
 * Stores a class's members by name and hands them out as pointers, with null for a name that was
 * not added. Adding a name again replaces the earlier entry, and the adders return the definition
 * so that calls can be chained.
 */
#include "engine/os/OsClassDefinition.h"

#include "engine/os/OsBridgeException.h"

namespace Engine {

OsClassDefinition& OsClassDefinition::AddStaticField(const std::string& field, OsValue constant) {
    // A constant is wrapped in a getter that returns a copy, so readers treat constants and
    // computed fields alike.
    m_staticFields[field] = [constant] { return constant; };
    return *this;
}

OsClassDefinition& OsClassDefinition::AddStaticField(const std::string& field, StaticGetter getter) {
    m_staticFields[field] = std::move(getter);
    return *this;
}

OsClassDefinition& OsClassDefinition::AddStaticMethod(const std::string& method, StaticMethod fn) {
    m_staticMethods[method] = std::move(fn);
    return *this;
}

OsClassDefinition& OsClassDefinition::SetConstructor(Constructor fn) {
    m_constructor = std::move(fn);
    return *this;
}

OsClassDefinition& OsClassDefinition::AddMethod(const std::string& method, Method fn) {
    m_methods[method] = std::move(fn);
    return *this;
}

// The pointer leads into the map, so it must not be used after the definition is gone; OsClass
// keeps the definition alive through its shared pointer.
const OsClassDefinition::StaticGetter* OsClassDefinition::FindStaticField(const std::string& field) const {
    auto it = m_staticFields.find(field);
    return it == m_staticFields.end() ? nullptr : &it->second;
}

const OsClassDefinition::StaticMethod* OsClassDefinition::FindStaticMethod(const std::string& method) const {
    auto it = m_staticMethods.find(method);
    return it == m_staticMethods.end() ? nullptr : &it->second;
}

const OsClassDefinition::Method* OsClassDefinition::FindMethod(const std::string& method) const {
    auto it = m_methods.find(method);
    return it == m_methods.end() ? nullptr : &it->second;
}

void OsClassDefinition::RequireArgs(const OsArgs& args, size_t min, size_t max, const std::string& method) {
    if (args.size() >= min && args.size() <= max) return;
    // Both bounds are inclusive: with min 1 and max 2, three arguments give "takes 1 to 2
    // argument(s), got 3".
    std::string expected = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    throw OsBridgeException("'" + method + "' takes " + expected + " argument(s), got " + std::to_string(args.size()));
}

}  // namespace Engine
