#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

class OsInstance;
class OsObject;

template <class T>
struct OsValueConverter;

// A value crossing the operating-system bridge: null, a boolean, a boxed 32-bit or 64-bit
// integer, a float, a double, a string, or an object living on the other side. The kinds are
// kept apart as the other side keeps them: a method that takes a 32-bit integer refuses a
// 64-bit one or a string.
class OsValue {
public:
    using Variant = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                                 std::shared_ptr<OsInstance>>;

    OsValue() = default;
    OsValue(std::nullptr_t) {}
    OsValue(bool v) : m_value(v) {}
    OsValue(int32_t v) : m_value(v) {}
    OsValue(int64_t v) : m_value(v) {}
    OsValue(float v) : m_value(v) {}
    OsValue(double v) : m_value(v) {}
    OsValue(std::string v) : m_value(std::move(v)) {}
    // A null pointer is a null string, as on the other side.
    OsValue(const char* v);
    OsValue(std::shared_ptr<OsInstance> v);
    // Passes the object a handle refers to; the handle stays with the caller.
    OsValue(const OsObject& object);

    bool IsNull() const;
    // The kind of the value, for messages: "null", "bool", "int", "long", "float", "double",
    // "string" or the object's class name.
    std::string KindName() const;

    // Typed reads; a value of another kind raises OsBridgeException. Null reads as an empty
    // optional string or a null object.
    bool AsBool() const;
    int32_t AsInt() const;
    int64_t AsLong() const;  // also accepts a 32-bit integer
    float AsFloat() const;
    double AsDouble() const;  // also accepts a float
    std::optional<std::string> AsOptionalString() const;
    std::string AsString() const;  // null raises
    std::shared_ptr<OsInstance> AsInstance() const;  // null gives nullptr; another kind raises

    // Typed read for the call templates: bool, int32_t, int64_t, float, double, std::string,
    // std::optional<std::string>, OsValue and OsObject (the last from OsObject.h).
    template <class T>
    T As() const {
        return OsValueConverter<T>::From(*this);
    }

    const Variant& variant() const { return m_value; }

private:
    Variant m_value;
};

template <>
struct OsValueConverter<OsValue> {
    static OsValue From(const OsValue& v) { return v; }
};
template <>
struct OsValueConverter<bool> {
    static bool From(const OsValue& v) { return v.AsBool(); }
};
template <>
struct OsValueConverter<int32_t> {
    static int32_t From(const OsValue& v) { return v.AsInt(); }
};
template <>
struct OsValueConverter<int64_t> {
    static int64_t From(const OsValue& v) { return v.AsLong(); }
};
template <>
struct OsValueConverter<float> {
    static float From(const OsValue& v) { return v.AsFloat(); }
};
template <>
struct OsValueConverter<double> {
    static double From(const OsValue& v) { return v.AsDouble(); }
};
template <>
struct OsValueConverter<std::string> {
    static std::string From(const OsValue& v) { return v.AsString(); }
};
template <>
struct OsValueConverter<std::optional<std::string>> {
    static std::optional<std::string> From(const OsValue& v) { return v.AsOptionalString(); }
};

}  // namespace Engine
