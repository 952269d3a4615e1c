/*
 * Turns a caught exception into report text. An exception_ptr gives no direct access to its
 * object, so the pointer overloads rethrow it and sort it in the handlers: null, std::exception,
 * or anything else. StackTrace builds on TypeName, Message and Place.
 */
#include "src/platform/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <typeinfo>

namespace {
std::string Demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A failed demangling falls back to the raw name. The text is copied before the buffer is
    // freed, and free accepts null.
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return out;
}

std::string Place(const SourcePlace& where) {
    return std::string("  at ") + where.function_name() + " (" +
           std::filesystem::path(where.file_name()).filename().string() + ":" + std::to_string(where.line()) + ")";
}
}  // namespace

std::string ExceptionText::TypeName(const std::exception_ptr& e) {
    if (!e) return "null";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return Demangle(typeid(ex).name());
    } catch (...) {
        // Works only inside a handler, where it describes the exception being handled: a thrown
        // int yields "int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? Demangle(type->name()) : "unknown";
    }
}

std::string ExceptionText::Message(const std::exception& e) { return e.what(); }

std::string ExceptionText::Message(const std::exception_ptr& e) {
    if (!e) return "no exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "exception of type " + TypeName(e);
    }
}

std::string ExceptionText::StackTrace(const std::exception& e, const SourcePlace& where) {
    return Demangle(typeid(e).name()) + ": " + e.what() + "\n" + Place(where);
}

std::string ExceptionText::StackTrace(const std::exception_ptr& e, const SourcePlace& where) {
    return TypeName(e) + ": " + Message(e) + "\n" + Place(where);
}
