#pragma once
#include <string>

#include "kits/remote/AsyncResult.h"

// The cloud services core on which the cloud remote-settings service runs. It must be
// initialised (asynchronously, with an environment name) before a remote-settings fetch can
// succeed. Main thread; the completion arrives on the main thread at the next frame.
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
    static std::string Environment();
    static void ResetForTests();
};

}  // namespace RemoteKit
