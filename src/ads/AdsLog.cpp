#include "src/ads/AdsLog.h"

#include "engine/log/Debug.h"
#include "src/ads/AdConstants.h"
#include "src/platform/MonetizationLogger.h"

namespace AdsLog {

void Info(const std::string& message) {
    if (AdConstants::UseLogs()) Engine::Debug::Log(message);
    try {
        MonetizationLogger::Log(message);
    } catch (...) {
        // The line is in the engine log already; the ads go on without the plug-in.
    }
}

void Error(const std::string& message) {
    if (AdConstants::UseLogs()) Engine::Debug::LogError(message);
    try {
        MonetizationLogger::LogError(message);
    } catch (...) {
    }
}

}  // namespace AdsLog
