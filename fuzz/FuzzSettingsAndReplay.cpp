// Scene settings and replays are text a person edits: they must never crash the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/runner/Replay.h"
#include "app/scenes/SceneSettings.h"
#include "engine/log/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Debug::SetEchoToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    SceneSettings settings = SceneSettings::Parse(text);
    if (!(settings.cameraOrthographicSize > 0)) __builtin_trap();
    std::string error;
    (void)Replay::Parse(text, error);
    return 0;
}
