// "AdsSettings" arrives from the cloud remote settings: the server document and the record's
// reader must never crash, and a record read is written back to text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Debug.h"
#include "kits/remote/CloudRemoteSettings.h"
#include "src/remote_config/AdsRemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Debug::SetEchoToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto s = AdsRemoteSettings::FromJson(text, error)) {
        auto again = AdsRemoteSettings::FromJson(s->ToJson(), error);
        if (!again || !(*again == *s)) __builtin_trap();
    }
    RemoteKit::FetchScript script;
    nlohmann::json settings;
    if (RemoteKit::CloudRemoteSettings::ReadServerDocument(text, script, settings, error)) {
        if (auto it = settings.find("AdsSettings"); it != settings.end()) {
            const std::string value = it->is_string() ? it->get<std::string>() : it->dump();
            (void)AdsRemoteSettings::FromJson(value, error);
        }
    }
    return 0;
}
