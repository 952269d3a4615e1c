#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// Raised by the operating-system bridge for anything the other side refuses: an unknown class,
// field or method, arguments of the wrong kind, or an exception thrown over there. Callers that
// must not fail wrap their bridge calls and catch this.
class OsBridgeException : public std::runtime_error {
public:
    explicit OsBridgeException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Engine
