#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/os/OsValue.h"

namespace Engine {

class OsInstance;

using OsArgs = std::vector<OsValue>;

// What a class on the operating-system side offers: static fields (constants or values read
// when asked), static methods, a constructor and methods on its objects. Plug-ins and the
// desktop's own classes describe themselves with one and register it with OsBridge. The
// implementations check their own arguments (RequireArgs) and raise OsBridgeException for
// anything they refuse.
class OsClassDefinition {
public:
    using StaticGetter = std::function<OsValue()>;
    using StaticMethod = std::function<OsValue(const OsArgs& args)>;
    using Constructor = std::function<void(OsInstance& self, const OsArgs& args)>;
    using Method = std::function<OsValue(OsInstance& self, const OsArgs& args)>;

    explicit OsClassDefinition(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    OsClassDefinition& AddStaticField(const std::string& field, OsValue constant);
    OsClassDefinition& AddStaticField(const std::string& field, StaticGetter getter);
    OsClassDefinition& AddStaticMethod(const std::string& method, StaticMethod fn);
    OsClassDefinition& SetConstructor(Constructor fn);
    OsClassDefinition& AddMethod(const std::string& method, Method fn);

    const StaticGetter* FindStaticField(const std::string& field) const;
    const StaticMethod* FindStaticMethod(const std::string& method) const;
    const Constructor* FindConstructor() const { return m_constructor ? &m_constructor : nullptr; }
    const Method* FindMethod(const std::string& method) const;

    // Raises OsBridgeException unless `args` holds between `min` and `max` values.
    static void RequireArgs(const OsArgs& args, size_t min, size_t max, const std::string& method);

private:
    std::string m_name;
    std::map<std::string, StaticGetter> m_staticFields;
    std::map<std::string, StaticMethod> m_staticMethods;
    Constructor m_constructor;
    std::map<std::string, Method> m_methods;
};

}  // namespace Engine
