#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/os/OsClassDefinition.h"
#include "engine/os/OsObject.h"
#include "engine/os/OsValue.h"

namespace Engine {

// A handle to a class on the operating-system side, opened by name. It is released by
// Dispose() or, at the latest, when the handle goes out of scope, on every path out of the
// caller, exceptions included. Unknown classes, fields and methods raise OsBridgeException.
//
//     OsClass toast("android.widget.Toast");
//     int duration = toast.GetStatic<int>("LENGTH_SHORT");
//     OsObject shown = toast.CallStatic<OsObject>("makeText", activity, "Hello", duration);
class OsClass {
public:
    explicit OsClass(const std::string& className);
    ~OsClass();
    OsClass(OsClass&& other) noexcept;
    OsClass& operator=(OsClass&& other) noexcept;
    OsClass(const OsClass&) = delete;
    OsClass& operator=(const OsClass&) = delete;

    void Dispose();
    bool IsDisposed() const { return m_definition == nullptr; }
    const std::string& name() const { return m_name; }

    OsValue GetStaticValue(const std::string& field) const;
    OsValue CallStaticValue(const std::string& method, const OsArgs& args) const;

    template <class T>
    T GetStatic(const std::string& field) const {
        return GetStaticValue(field).template As<T>();
    }
    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        OsValue result = CallStaticValue(method, OsArgs{OsValue(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) return result.template As<R>();
    }

private:
    const OsClassDefinition& Checked() const;

    std::string m_name;
    std::shared_ptr<const OsClassDefinition> m_definition;
};

}  // namespace Engine
