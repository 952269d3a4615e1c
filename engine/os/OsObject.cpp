/*
 * Creates objects, counts the handles to them and forwards method calls to the functions in their
 * class definition. A non-null m_instance stands for one counted handle; moving hands it over
 * without touching the counts, and Dispose counts the release once.
 */
#include "engine/os/OsObject.h"

#include "engine/os/OsBridge.h"
#include "engine/os/OsBridgeException.h"
#include "engine/os/OsInstance.h"

namespace Engine {

OsObject::OsObject(std::shared_ptr<OsInstance> instance) : m_instance(std::move(instance)) {
    if (m_instance) OsBridge::NoteObjectHandle(m_instance->className(), true);
}

OsObject OsObject::Adopt(std::shared_ptr<OsInstance> instance) { return OsObject(std::move(instance)); }

std::shared_ptr<OsInstance> OsObject::Construct(const std::string& className, const OsArgs& args) {
    auto definition = OsBridge::FindClass(className);
    const auto* ctor = definition->FindConstructor();
    if (!ctor) throw OsBridgeException("class '" + className + "' has no constructor");
    // The state starts empty and is for the constructor to fill. If that throws, the instance is
    // dropped before any handle exists, so nothing is counted.
    auto instance = std::make_shared<OsInstance>(definition, std::any{});
    try {
        (*ctor)(*instance, args);
    } catch (const std::exception& e) {
        throw OsBridgeException("new " + className + ": " + e.what());
    }
    return instance;
}

OsObject::~OsObject() { Dispose(); }

OsObject::OsObject(OsObject&& other) noexcept : m_instance(std::move(other.m_instance)) { other.m_instance = nullptr; }

OsObject& OsObject::operator=(OsObject&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_instance = std::move(other.m_instance);
        other.m_instance = nullptr;
    }
    return *this;
}

void OsObject::Dispose() {
    if (!m_instance) return;
    // Copied before the reference is dropped: the name belongs to the definition, which may go
    // away with the last reference to the object.
    std::string name = m_instance->className();
    m_instance = nullptr;
    OsBridge::NoteObjectHandle(name, false);
}

std::string OsObject::className() const { return m_instance ? m_instance->className() : std::string(); }

OsValue OsObject::CallValue(const std::string& method, const OsArgs& args) const {
    if (!m_instance) throw OsBridgeException("call of '" + method + "' through a null object");
    const auto* fn = m_instance->definition().FindMethod(method);
    if (!fn) throw OsBridgeException("no method '" + method + "' in class '" + m_instance->className() + "'");
    try {
        return (*fn)(*m_instance, args);
    } catch (const std::exception& e) {
        // Nested bridge calls each add their own class and method in front, so the message shows
        // the path of the failure.
        throw OsBridgeException(m_instance->className() + "." + method + ": " + e.what());
    }
}

}  // namespace Engine
