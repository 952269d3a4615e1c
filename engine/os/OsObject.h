#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/os/OsClassDefinition.h"
#include "engine/os/OsValue.h"

namespace Engine {

class OsInstance;

// A handle to an object on the operating-system side, or null. A handle to an object is
// counted as opened when made and released by Dispose() or its destructor; a null handle
// counts nothing. Handles move, they do not copy: passing an object as a call argument lends
// it without a new handle.
class OsObject {
public:
    OsObject() = default;
    // Creates an object of the class through its constructor.
    template <class... A>
    explicit OsObject(const std::string& className, A&&... args)
        : OsObject(Construct(className, OsArgs{OsValue(std::forward<A>(args))...})) {}
    // Takes a new handle to an object (nullptr gives a null handle).
    static OsObject Adopt(std::shared_ptr<OsInstance> instance);

    ~OsObject();
    OsObject(OsObject&& other) noexcept;
    OsObject& operator=(OsObject&& other) noexcept;
    OsObject(const OsObject&) = delete;
    OsObject& operator=(const OsObject&) = delete;

    void Dispose();
    bool IsNull() const { return m_instance == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    // The class name, or "" for a null handle.
    std::string className() const;
    const std::shared_ptr<OsInstance>& instance() const { return m_instance; }

    // Calling through a null handle raises OsBridgeException, as a null reference does on the
    // other side.
    OsValue CallValue(const std::string& method, const OsArgs& args) const;
    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        OsValue result = CallValue(method, OsArgs{OsValue(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) return result.template As<R>();
    }

private:
    static std::shared_ptr<OsInstance> Construct(const std::string& className, const OsArgs& args);
    explicit OsObject(std::shared_ptr<OsInstance> instance);

    std::shared_ptr<OsInstance> m_instance;
};

template <>
struct OsValueConverter<OsObject> {
    static OsObject From(const OsValue& v) { return OsObject::Adopt(v.AsInstance()); }
};

}  // namespace Engine
