#include "src/platform/MonetizationLogger.h"

#include <mutex>

#include "engine/os/OsClass.h"
#include "kits/native/NativePlugins.h"
#include "src/platform/ExceptionText.h"

std::atomic<Engine::OsClass*> MonetizationLogger::m_logger{nullptr};

Engine::OsClass& MonetizationLogger::Logger() {
    if (Engine::OsClass* logger = m_logger.load(std::memory_order_acquire)) return *logger;
    static std::mutex opening;
    std::lock_guard lock(opening);
    Engine::OsClass* logger = m_logger.load(std::memory_order_relaxed);
    if (!logger) {
        // The plug-in lives in a library of its own; naming it here keeps it in every program
        // that logs. A missing class raises, and the next use tries again.
        Native::RegisterPlugins();
        logger = new Engine::OsClass(PluginClassName);
        m_logger.store(logger, std::memory_order_release);
    }
    return *logger;
}

void MonetizationLogger::Log(const std::string& message) { Logger().CallStatic("logMessage", message); }

void MonetizationLogger::LogError(const std::string& message) { Logger().CallStatic("logError", message); }

void MonetizationLogger::LogException(const std::string& message, const std::exception& e, SourcePlace where) {
    LogError(message);
    LogError(ExceptionText::StackTrace(e, where));
}

void MonetizationLogger::LogException(const std::string& message, const std::exception_ptr& e,
                                      SourcePlace where) {
    LogError(message);
    LogError(ExceptionText::StackTrace(e, where));
}
