#include "src/remote_config/InitializeCloudServices.h"

#include "engine/log/Debug.h"
#include "kits/remote/CloudServicesCore.h"

void InitializeCloudServices::Start() {
    RemoteKit::InitializationOptions options;
    options.SetEnvironmentName(environment);
    // The continuation captures nothing of this component: it may be gone when it runs.
    RemoteKit::CloudServicesCore::InitializeAsync(options).ContinueWithOnMainThread([](const RemoteKit::AsyncResult& r) {
        if (r.IsFaulted()) Engine::Debug::LogError("Cloud services initialisation failed: " + r.Error());
    });
}
