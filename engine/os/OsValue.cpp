/*
 * Builds the bridge's tagged values and reads them back by kind. The constructors here turn null
 * pointers and empty handles into the null kind, and each typed read asks the variant for its own
 * alternative and copies it out. When no accepted alternative is held, the read ends in WrongKind,
 * which throws with the expected and the actual kind in the message.
 */
#include "engine/os/OsValue.h"

#include "engine/os/OsBridgeException.h"
#include "engine/os/OsInstance.h"
#include "engine/os/OsObject.h"

namespace Engine {
namespace {
// Being noreturn, it can stand as the last statement of a typed read with no return value after
// it.
[[noreturn]] void WrongKind(const OsValue& v, const char* expected) {
    throw OsBridgeException(std::string("expected a value of kind ") + expected + ", got " + v.KindName());
}
}  // namespace

OsValue::OsValue(const char* v) {
    if (v) m_value = std::string(v);
}

OsValue::OsValue(std::shared_ptr<OsInstance> v) {
    if (v) m_value = std::move(v);
}

OsValue::OsValue(const OsObject& object) {
    if (object.instance()) m_value = object.instance();
}

bool OsValue::IsNull() const { return std::holds_alternative<std::monostate>(m_value); }

std::string OsValue::KindName() const {
    // The cases follow the order of the alternatives in OsValue::Variant, so a change of that
    // order must be made here too. The object can be dereferenced because the constructors store
    // no null one.
    switch (m_value.index()) {
        case 0: return "null";
        case 1: return "bool";
        case 2: return "int";
        case 3: return "long";
        case 4: return "float";
        case 5: return "double";
        case 6: return "string";
        default: return std::get<std::shared_ptr<OsInstance>>(m_value)->className();
    }
}

bool OsValue::AsBool() const {
    if (auto* b = std::get_if<bool>(&m_value)) return *b;
    WrongKind(*this, "bool");
}

int32_t OsValue::AsInt() const {
    if (auto* i = std::get_if<int32_t>(&m_value)) return *i;
    WrongKind(*this, "int");
}

int64_t OsValue::AsLong() const {
    if (auto* l = std::get_if<int64_t>(&m_value)) return *l;
    // Widening loses nothing: a 32-bit 7 reads as 7. AsInt refuses the opposite direction.
    if (auto* i = std::get_if<int32_t>(&m_value)) return *i;
    WrongKind(*this, "long");
}

float OsValue::AsFloat() const {
    if (auto* f = std::get_if<float>(&m_value)) return *f;
    WrongKind(*this, "float");
}

double OsValue::AsDouble() const {
    if (auto* d = std::get_if<double>(&m_value)) return *d;
    // Also exact, so a float 0.1 comes back as about 0.100000001, not as the double 0.1.
    if (auto* f = std::get_if<float>(&m_value)) return *f;
    WrongKind(*this, "double");
}

std::optional<std::string> OsValue::AsOptionalString() const {
    if (IsNull()) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&m_value)) return *s;
    WrongKind(*this, "string");
}

std::string OsValue::AsString() const {
    if (auto* s = std::get_if<std::string>(&m_value)) return *s;
    WrongKind(*this, "string");
}

std::shared_ptr<OsInstance> OsValue::AsInstance() const {
    if (IsNull()) return nullptr;
    if (auto* o = std::get_if<std::shared_ptr<OsInstance>>(&m_value)) return *o;
    WrongKind(*this, "object");
}

}  // namespace Engine
