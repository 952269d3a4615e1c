// The stored "RemoteValues" may be damaged or hand-edited: loading the record in force from it
// must never crash, must keep the stored text, and must yield a usable record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/log/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/remote_config/AdsRemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = [] {
        Engine::Debug::SetEchoToStderr(false);
        Engine::Debug::SetLogEnabled(false);
        const auto dir = std::filesystem::temp_directory_path() / ("sw-fuzz-remotevalues-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return Engine::PlayerPrefs::Open((dir / "settings.db").string());
    }();
    (void)opened;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // stored settings hold text
    Engine::PlayerPrefs::SetString(AdsRemoteSettings::StoredKey, text);
    AdsRemoteSettings::ResetInForce();
    const AdsRemoteSettings& s = AdsRemoteSettings::InForce();
    std::string error;
    if (!AdsRemoteSettings::FromJson(s.ToJson(), error)) __builtin_trap();
    if (Engine::PlayerPrefs::GetString(AdsRemoteSettings::StoredKey) != text) __builtin_trap();
    return 0;
}
