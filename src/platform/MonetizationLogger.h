#pragma once
#include <atomic>
#include <exception>
#include "src/platform/SourcePlace.h"
#include <string>

namespace Engine {
class OsClass;
}

// The log of the ads and services layer: every line goes to the makers' native logging
// plug-in on the operating-system side. No filter, prefix or buffer here; callers decide by
// the logs switch what to log. A failure of the plug-in call reaches the caller as an
// Engine::OsBridgeException.
class MonetizationLogger {
public:
    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    // Two error lines: `message`, then the exception's stack trace (see ExceptionText: its type,
    // message and the place of the call, which is where it was caught).
    static void LogException(const std::string& message, const std::exception& e,
                             SourcePlace where = SourcePlace::current());
    static void LogException(const std::string& message, const std::exception_ptr& e,
                             SourcePlace where = SourcePlace::current());

    static constexpr const char* PluginClassName = "com.plumvale.device.PVMonetization";

private:
    static Engine::OsClass& Logger();

    // The handle to the plug-in class, opened on first use and never released: it lives for
    // the process.
    static std::atomic<Engine::OsClass*> m_logger;
};
