#include "src/analytics/FirebaseManager.h"

#include <exception>
#include <string>

#include "engine/log/Debug.h"
#include "kits/analytics/BackendService.h"
#include "src/consent/AdmobConsentController.h"
#include "src/remote_config/FirebaseInitialize.h"

using Analytics::BackendService;

void FirebaseManager::Initialize() {
    {
        std::lock_guard lock(s_mutex);
        hasInitialized = false;
        ++s_checkId;
    }
    InitFirebase();
}

void FirebaseManager::InitFirebase() {
    BackendService::SetLogLevel(BackendService::LogLevel::Error);
    uint64_t checkId = 0;
    {
        std::lock_guard lock(s_mutex);
        checkId = s_checkId;
    }
    // Runs on the back end's worker thread; there is no hop to the main thread.
    BackendService::CheckAndFixDependenciesAsync([checkId](BackendService::DependencyStatus status) {
        if (status != BackendService::DependencyStatus::Available) return;
        {
            std::lock_guard lock(s_mutex);
            if (checkId != s_checkId) return;  // a later Initialize started a new check
            BackendService::SetAnalyticsCollectionEnabled(true);
            Engine::Debug::Log("Enabling firebase Analytics");
            hasInitialized = true;
        }
        try {
            // The game's remote values, fetched once the back end is up. Reading the handle here
            // is safe: the kit's tasks run while the main thread waits at the start of its
            // frame, so nothing changes the instance meanwhile.
            FirebaseInitialize* remote = FirebaseInitialize::Instance.Get();
            if (!remote) {
                Engine::Debug::LogWarning(
                    "Analytics back end start-up: there is no remote configuration, so the game's remote "
                    "values are not fetched");
                return;
            }
            remote->GetFireBaseRemortValue();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Analytics back end start-up: the remote fetch did not start: ") +
                                    e.what());
        } catch (...) {
            Engine::Debug::LogError("Analytics back end start-up: the remote fetch did not start");
        }
    });
}

void FirebaseManager::UpdateConsentStatus() {
    if (!hasInitialized) return;
    const auto status = AdmobConsentController::isPersonalized() ? BackendService::ConsentStatus::Granted
                                                                  : BackendService::ConsentStatus::Denied;
    using T = BackendService::ConsentType;
    BackendService::SetConsent({{T::AdStorage, status},
                                {T::AnalyticsStorage, status},
                                {T::AdUserData, status},
                                {T::AdPersonalization, status}});
}
