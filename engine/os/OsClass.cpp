/*
 * Opens a class by name, holds its definition and reaches its static members through it. A
 * non-null m_definition means one counted, open handle: the constructor counts it, moves pass it
 * on uncounted, and Dispose counts the release once. Reads and calls pass through Checked, so a
 * released handle raises.
 */
#include "engine/os/OsClass.h"

#include "engine/os/OsBridge.h"
#include "engine/os/OsBridgeException.h"

namespace Engine {

// FindClass raises before anything is counted, so a failed open leaves the counts balanced.
OsClass::OsClass(const std::string& className) : m_name(className), m_definition(OsBridge::FindClass(className)) {
    OsBridge::NoteClassHandle(m_name, true);
}

OsClass::~OsClass() { Dispose(); }

OsClass::OsClass(OsClass&& other) noexcept
    : m_name(std::move(other.m_name)), m_definition(std::move(other.m_definition)) {
    other.m_definition = nullptr;
}

OsClass& OsClass::operator=(OsClass&& other) noexcept {
    if (this != &other) {
        // Must come before the name is replaced, since the release is counted under the old
        // m_name.
        Dispose();
        m_name = std::move(other.m_name);
        m_definition = std::move(other.m_definition);
        other.m_definition = nullptr;
    }
    return *this;
}

void OsClass::Dispose() {
    if (!m_definition) return;
    m_definition = nullptr;
    OsBridge::NoteClassHandle(m_name, false);
}

const OsClassDefinition& OsClass::Checked() const {
    if (!m_definition) throw OsBridgeException("the handle to class '" + m_name + "' was released");
    return *m_definition;
}

OsValue OsClass::GetStaticValue(const std::string& field) const {
    const OsClassDefinition& def = Checked();
    const auto* getter = def.FindStaticField(field);
    if (!getter) throw OsBridgeException("no static field '" + field + "' in class '" + m_name + "'");
    try {
        return (*getter)();
    } catch (const OsBridgeException&) {
        // Already the bridge's own type, so it passes unchanged; other standard exceptions are
        // converted below with class and field in front.
        throw;
    } catch (const std::exception& e) {
        throw OsBridgeException(m_name + "." + field + ": " + e.what());
    }
}

OsValue OsClass::CallStaticValue(const std::string& method, const OsArgs& args) const {
    const OsClassDefinition& def = Checked();
    const auto* fn = def.FindStaticMethod(method);
    if (!fn) throw OsBridgeException("no static method '" + method + "' in class '" + m_name + "'");
    try {
        return (*fn)(args);
    } catch (const OsBridgeException& e) {
        throw OsBridgeException(m_name + "." + method + ": " + e.what());
    } catch (const std::exception& e) {
        throw OsBridgeException(m_name + "." + method + ": " + e.what());
    }
}

}  // namespace Engine
