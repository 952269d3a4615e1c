/*
 * Reuses the consent controller and the connectivity watch already on the ads manager's object, or
 * adds them between BeginBuild and EndBuild, then copies in the scene settings. An empty test
 * device id leaves the controller's own value in place.
 */
#include "app/scenes/ConsentServices.h"

#include "app/scenes/SceneSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "src/ads/AdsManager.h"
#include "src/consent/AdmobConsentController.h"
#include "src/platform/InternetPanelManager.h"

void ConsentServices::Equip(AdsManager& ads, const SceneSettings& settings) {
    Engine::GameObject* go = ads.gameObject();
    auto* consent = go->GetComponent<AdmobConsentController>();
    auto* watch = go->GetComponent<InternetPanelManager>();
    // Fields set before the components wake, as a scene's settings are.
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.BeginBuild();
    if (!consent) consent = go->AddComponent<AdmobConsentController>();
    if (!watch) watch = go->AddComponent<InternetPanelManager>();
    rt.EndBuild();
    if (!settings.consentTestDeviceId.empty()) consent->TestDeviceID = settings.consentTestDeviceId;
    const auto visibility = InternetPanelManager::PopupStatus(settings.internetPanelVisibility);
    if (watch->Visibility != visibility) {
        // Through a disable and an enable, so that the scene-change subscription follows.
        const bool enabled = watch->enabled();
        // The enabled state was read first and is given back afterwards, so a watch that was
        // disabled stays disabled.
        watch->SetEnabled(false);
        watch->Visibility = visibility;
        watch->SetEnabled(enabled);
    }
    // Each reference is filled only while it is empty, so one that was set earlier is kept.
    if (!ads.ConsentSettings) ads.ConsentSettings = consent;
    if (!ads.InternetPanel) ads.InternetPanel = watch;
}
