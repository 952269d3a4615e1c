/*
 * Connects the settings button to the consent controller, which is reached through the ads manager
 * on each use. The form's completion is queued for the main thread, where the panel, the button
 * and the consent are updated.
 */
#include "src/consent/ConsentPreferences.h"

#include "engine/ui/Button.h"
#include "src/ads/AdsManager.h"
#include "src/consent/AdmobConsentController.h"
#include "src/platform/MonetizationLogger.h"
#include "src/platform/ThreadDispatcher.h"

namespace {

// Null while there is no ads manager or it has no controller; the button is then hidden and
// OpenSettings does nothing.
AdmobConsentController* Controller() {
    AdsManager* ads = AdsManager::Instance.Get();
    return ads ? ads->ConsentSettings.Get() : nullptr;
}

}  // namespace

void ConsentPreferences::Start() { SetActiveBtn(); }

void ConsentPreferences::SetActiveBtn() {
    Engine::Button* button = SettingsBtn.Get();
    if (!button) return;
    AdmobConsentController* consent = Controller();
    button->gameObject()->SetActive(consent && consent->PrivacyOptionsRequired());
}

void ConsentPreferences::OpenSettings() {
    AdmobConsentController* consent = Controller();
    if (!consent) return;
    if (Engine::GameObject* panel = LoadingPanel.Get()) panel->SetActive(true);
    Engine::Handle<ConsentPreferences> self = this;
    consent->ShowPrivacyOptionsForm([self](const std::optional<std::string>& error) {
        ThreadDispatcher::Enqueue([self, error] {
            // Looked up inside the queued job, since the component may disappear between the
            // callback and its turn.
            ConsentPreferences* prefs = self.Get();
            if (!prefs) return;
            if (Engine::GameObject* panel = prefs->LoadingPanel.Get()) panel->SetActive(false);
            // The panel and the button are refreshed after a failure too; only applying the
            // consent depends on success.
            prefs->SetActiveBtn();
            if (error) {
                MonetizationLogger::LogError("Failed to show privacy options with error : " + *error);
                return;
            }
            AdsManager::ApplyConsentSettings();
        });
    });
}
