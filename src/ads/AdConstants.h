#pragma once
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"

// The ads layer's constants and switches: for now the logs switch and the connectivity
// test; the ads work completes this class (the policy flag, enabling the logs, the test ids).
class AdConstants {
public:
    // The logs switch: always on inside the editor; otherwise on once the stored int "UseLogs"
    // is exactly 1 (it stays so in every later launch).
    static bool UseLogs() { return Engine::Application::isEditor() || Engine::PlayerPrefs::GetInt("UseLogs", 0) == 1; }

    // The engine reports the network as reachable (carrier data or a local network). No
    // request is sent, so a network without working internet access still counts.
    static bool InternetAvailable() {
        return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
    }
};
