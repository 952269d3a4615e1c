#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {
class Button;
}

// The settings entry that reopens the user's privacy choices: its button is shown only while
// the consent kit requires privacy options (in the EEA), and opens the kit's privacy-options
// form through the ads manager's consent controller. While the form is up `LoadingPanel` is
// shown; afterwards the refreshed consent is passed on (AdsManager::ApplyConsentSettings), or
// the error is logged and the consent stays as it was. The completion may come from any
// thread; its work runs on the main thread through ThreadDispatcher.
class ConsentPreferences : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> LoadingPanel;
    Engine::Handle<Engine::Button> SettingsBtn;

    // Bound to SettingsBtn.
    void OpenSettings();
    // Shows SettingsBtn exactly when privacy options are required.
    void SetActiveBtn();

    void Start() override;
};
