// The game's remote values come from a server: the document, each value's conversions and
// the service's cache file read back at the next start must never crash their readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Debug.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "kits/remote/GameAnalyticsRemoteSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Debug::SetEchoToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    using RemoteKit::BackendRemoteConfig;
    std::string error;
    BackendRemoteConfig::ServerDocument doc;
    if (BackendRemoteConfig::ReadServerDocument(text, doc, error)) {
        if (!(doc.script.after >= 0 && doc.script.after <= 3600)) __builtin_trap();
        for (const auto& [key, value] : doc.values) {
            RemoteKit::ConfigValue v(value, RemoteKit::ValueSource::RemoteValue);
            (void)v.LongValue();
            (void)v.BooleanValue();
        }
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    // Every value as the text of one value.
    RemoteKit::ConfigValue raw(text, RemoteKit::ValueSource::RemoteValue);
    (void)raw.LongValue();
    (void)raw.BooleanValue();
    BackendRemoteConfig::CacheContents cache;
    (void)BackendRemoteConfig::ReadCache(text, cache, error);
    RemoteKit::FetchScript script;
    std::map<std::string, std::string> values;
    (void)RemoteKit::GameAnalyticsRemoteSource::ReadServerDocument(text, script, values, error);
    return 0;
}
