#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {
class EventSystem;
}

// Keeps one interface input router running when scenes that each bring one are loaded on top
// of each other: when enabled, this scene's event system and its input module run only if no
// other event system is current.
class EventSystemEnabler : public Engine::Component {
public:
    // Set on the scene object: this scene's event system and its input module.
    Engine::Handle<Engine::EventSystem> m_EventSystem;
    // The engine has no standalone input module class yet: any component that plays that part
    // (enabled and disabled with the event system) goes here.
    Engine::Handle<Engine::Component> m_InputModule;

    void OnEnable() override;
};
