#pragma once
#include <exception>
#include "src/platform/SourcePlace.h"
#include <string>

// Texts for reporting a caught exception. C++ exceptions carry no stack trace, so the trace
// stands in as the exception's type and message followed by the place that caught it:
//
//     std::runtime_error: boom
//       at void ThreadDispatcher::LateUpdate() (ThreadDispatcher.cpp:64)
class ExceptionText {
public:
    // The exception's message (what()); for a value that is no std::exception, a description
    // of its type.
    static std::string Message(const std::exception_ptr& e);
    static std::string Message(const std::exception& e);

    static std::string StackTrace(const std::exception_ptr& e, const SourcePlace& where);
    static std::string StackTrace(const std::exception& e, const SourcePlace& where);

    // The demangled name of the thrown type.
    static std::string TypeName(const std::exception_ptr& e);
};
