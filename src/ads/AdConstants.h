#pragma once
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"

// The ads layer's constants and switches. For now only the logs switch, which the main-thread
// dispatcher needs; the ads work completes this class (connectivity, the policy flag, enabling
// the logs, the test unit ids).
class AdConstants {
public:
    // The logs switch: always on inside the editor; otherwise on once the stored int "UseLogs"
    // is exactly 1 (it stays so in every later launch).
    static bool UseLogs() { return Engine::Application::isEditor() || Engine::PlayerPrefs::GetInt("UseLogs", 0) == 1; }
};
