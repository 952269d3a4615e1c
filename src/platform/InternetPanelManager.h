#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

// The connectivity watch: decides when to test the connection (never, once a second, or at
// every scene change), shows the no-internet panel ("Prefabs/InternetPanel") while offline
// and removes it once the connection is back.
//
// | Member                         | Meaning                                                  |
// |--------------------------------|----------------------------------------------------------|
// | Initialize()                   | called once by the ads manager when the ads layer starts |
// | Hide(internetStatus)           | shows the panel when false, removes it when true          |
// | ActiveSceneChanged(prev, next) | the engine's active-scene-changed handler (OnSceneChange) |
//
// "Connected" is AdConstants::InternetAvailable(); the panel appears only while the ads
// remote setting ShowInternetPanel is true. At most one panel exists; it survives scene
// loads. Main thread only.
class InternetPanelManager : public Engine::Component {
public:
    enum class PopupStatus : int32_t { NeverShow = 0, OnUpdateLoop = 1, OnSceneChange = 2 };

    PopupStatus Visibility = PopupStatus::OnSceneChange;
    std::string resourcePath = "Prefabs/InternetPanel";
    // The panel currently shown, or empty.
    Engine::Handle<Engine::GameObject> Panel;

    void Initialize();
    // Despite its name: shows the panel when `internetStatus` is false, removes it when true.
    void Hide(bool internetStatus);
    void ActiveSceneChanged(Engine::Scene previous, Engine::Scene next);

    void OnEnable() override;
    void OnDisable() override;

private:
    int m_sceneListener = 0;
    bool m_listening = false;
};
