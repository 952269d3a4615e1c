#pragma once

namespace App {

// The window's connection key: N switches the device's network off and on, as turning on
// flight mode would, so the connectivity watch and the ads layer can be tried by hand. The
// engine's reachability follows at once; a toast says which way it went.
class ConnectionKey {
public:
    static constexpr const char* kHelp = "N switches the network connection off and on";
    // Watches the key from now on (once per world; call after the first scene is loaded).
    static void Install();
    // What the key does.
    static void Toggle();
};

}  // namespace App
