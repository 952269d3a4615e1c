#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kits/remote/AsyncResult.h"

// The cloud services core on which the cloud remote-settings service runs. It is initialised
// asynchronously with an environment name; a remote-settings fetch asked for before that waits
// for it (and fails if the initialisation fails). Main thread; the completion arrives on the
// main thread at the next frame.
namespace RemoteKit {

struct InitializationOptions {
    std::string environment;
    InitializationOptions& SetEnvironmentName(std::string name) {
        environment = std::move(name);
        return *this;
    }
};

enum class ServicesInitializationState { Uninitialized, Initializing, Initialized };

class CloudServicesCore {
public:
    // Faults when the environment name is empty or has characters other than letters,
    // digits, '-' and '_' (an environment the project cannot have).
    static AsyncResult InitializeAsync(const InitializationOptions& options);
    static ServicesInitializationState State();
    // Main thread. Runs `fn(true)` once the core is initialised (at once when it is), or
    // `fn(false)` when its initialisation fails; while nobody initialises it, it waits.
    static void WhenInitialized(std::function<void(bool initialized)> fn);
    static std::string Environment();
    static void ResetForTests();
};

}  // namespace RemoteKit
