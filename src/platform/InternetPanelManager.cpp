/*
 * Two triggers lead to one switch, Hide: a polling component that Initialize adds to this object,
 * or a scene-change subscription held between OnEnable and OnDisable. Visibility selects the
 * trigger, and Hide creates or destroys the panel from the state it is handed. The Panel handle is
 * what keeps repeated offline reports from stacking panels.
 */
#include "src/platform/InternetPanelManager.h"

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "src/ads/AdConstants.h"
#include "src/ads/AdsManager.h"
#include "src/platform/CheckInternetOverTime.h"
#include "src/remote_config/AdsRemoteSettings.h"

namespace {

// The ads remote setting that allows the panel at all.
bool PanelAllowed() { return AdsRemoteSettings::InForce().ShowInternetPanel; }

}  // namespace

void InternetPanelManager::Initialize() {
    if (Visibility == PopupStatus::NeverShow) return;
    if (Visibility == PopupStatus::OnUpdateLoop) {
        auto* watch = gameObject()->AddComponent<CheckInternetOverTime>();
        // The callback captures a handle instead of `this`, so a report arriving after this
        // component is gone does nothing.
        Engine::Handle<InternetPanelManager> self = this;
        watch->SetCallback([self](bool status) {
            if (InternetPanelManager* m = self.Get()) m->Hide(status);
        });
    }
}

void InternetPanelManager::OnEnable() {
    if (Visibility != PopupStatus::OnSceneChange || m_listening) return;
    Engine::Runtime::Get().activeSceneChanged.Subscribe(this, &InternetPanelManager::ActiveSceneChanged);
    m_listening = true;
}

void InternetPanelManager::OnDisable() {
    // Tests the flag and not Visibility, so a subscription is undone even if Visibility changed
    // since.
    if (!m_listening) return;
    Engine::Runtime::Get().activeSceneChanged.Unsubscribe(this, &InternetPanelManager::ActiveSceneChanged);
    m_listening = false;
}

void InternetPanelManager::ActiveSceneChanged(Engine::Scene, Engine::Scene) { Hide(AdConstants::InternetAvailable()); }

void InternetPanelManager::Hide(bool internetStatus) {
    if (internetStatus) {
        if (Engine::GameObject* panel = Panel.Get()) Engine::Object::Destroy(panel);
        Panel = nullptr;
        return;
    }
    // The remote setting blocks only creation; a panel already up is still removed by the branch
    // above.
    if (!PanelAllowed() || Panel.Get()) return;
    auto prefab = Engine::Resources::Load<Engine::Prefab>(resourcePath);
    if (!prefab) {
        Engine::Debug::LogError("No-internet panel: no panel asset at '" + resourcePath + "'");
        return;
    }
    Engine::GameObject* panel = Engine::Instantiate(*prefab);
    if (!panel) return;
    Engine::Object::DontDestroyOnLoad(panel);
    Panel = panel;
}
