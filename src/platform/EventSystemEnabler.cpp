#include "src/platform/EventSystemEnabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"

namespace {
// An enabled event system other than `own`, or null.
Engine::EventSystem* OtherEnabledEventSystem(const Engine::EventSystem* own) {
    Engine::EventSystem* found = nullptr;
    Engine::Runtime::Get().ForEachObject([&](Engine::GameObject* go) {
        if (found) return;
        for (Engine::EventSystem* es : go->GetComponents<Engine::EventSystem>())
            if (es != own && es->isActiveAndEnabled()) {
                found = es;
                return;
            }
    });
    return found;
}
}  // namespace

void EventSystemEnabler::OnEnable() {
    Engine::EventSystem* current = Engine::EventSystem::current();
    // The engine's current event system is the one enabled last. When that is this scene's own,
    // enabled just before this component, it must not hide another scene's that is running.
    if (current && current == m_EventSystem.Get()) current = OtherEnabledEventSystem(current);
    bool none = current == nullptr;
    if (Engine::Component* module = m_InputModule.Get()) module->SetEnabled(none);
    if (Engine::EventSystem* es = m_EventSystem.Get()) es->SetEnabled(none);
}
