// "LevelsOrder" is remote text the game indexes levels with: whatever it holds, the reader
// either refuses it or yields an order whose every entry names an existing asset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Debug.h"
#include "src/remote_config/FirebaseInitialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Debug::SetEchoToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto exists = [](int32_t asset) { return asset >= 1 && asset <= 64; };
    std::string error;
    auto order = FirebaseInitialize::ReadLevelsOrder(text, exists, error);
    if (order) {
        if (order->Level.empty()) __builtin_trap();
        for (int32_t a : order->Level)
            if (!exists(a)) __builtin_trap();
        // Written back, it reads the same.
        auto again = FirebaseInitialize::ReadLevelsOrder(order->ToJson(), exists, error);
        if (!again || again->Level != order->Level) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
