#include "src/platform/EventSystemEnabler.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Stands in for the event system's input module.
struct InputModuleDouble : Component {};

class EventSystemEnablerTest : public Testing::EngineTest {
protected:
    struct SceneRouter {
        EventSystem* eventSystem;
        InputModuleDouble* module;
    };
    // A scene's router as the scenes carry it: the event system, its module and the enabler,
    // wired before their lifecycle begins.
    SceneRouter AddRouter(const std::string& name) {
        rt().BeginBuild();
        GameObject* go = GameObject::Create(name);
        auto* es = go->AddComponent<EventSystem>();
        auto* module = go->AddComponent<InputModuleDouble>();
        auto* enabler = go->AddComponent<EventSystemEnabler>();
        enabler->m_EventSystem = es;
        enabler->m_InputModule = module;
        rt().EndBuild();
        return {es, module};
    }
};

TEST_F(EventSystemEnablerTest, AloneItsOwnRouterRuns) {
    SceneRouter own = AddRouter("EventSystem");
    EXPECT_TRUE(own.eventSystem->enabled());
    EXPECT_TRUE(own.module->enabled());
    EXPECT_EQ(EventSystem::current(), own.eventSystem);
}

TEST_F(EventSystemEnablerTest, WithAnotherEventSystemCurrentBothOwnComponentsAreSwitchedOff) {
    GameObject::Create("Loading EventSystem")->AddComponent<EventSystem>();
    EventSystem* other = EventSystem::current();
    ASSERT_NE(other, nullptr);
    SceneRouter own = AddRouter("Gameplay EventSystem");
    EXPECT_FALSE(own.eventSystem->enabled());
    EXPECT_FALSE(own.module->enabled());
    EXPECT_EQ(EventSystem::current(), other);
}

}  // namespace
