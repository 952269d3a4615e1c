// Scene loading: survivors, notifications, requests from inside a frame.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Shared by Tracker and the scene callbacks, so one list shows how destruction and notifications
// interleave. SetUp empties it for each test.
std::vector<std::string> g_sceneEvents;

class Tracker : public Component {
public:
    void OnDestroy() override { g_sceneEvents.push_back("destroyed " + gameObject()->name); }
};

// A service that must exist once checks for an earlier instance and removes the newcomer.
struct Service : Component {
    static inline Service* instance = nullptr;
    void Awake() override {
        // An instance already destroyed does not block a newcomer. Otherwise the newcomer returns
        // before touching the pointer, so the first one stays registered.
        if (instance && !instance->IsDestroyed()) {
            Object::Destroy(gameObject());
            return;
        }
        instance = this;
        Object::DontDestroyOnLoad(gameObject());
    }
};

class SceneTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_sceneEvents.clear();
        // The function runs when the scene is loaded, not here. Keeper carries a Tracker as well,
        // so its survival shows as a missing "destroyed Keeper" event.
        rt().RegisterScene(0, "Loading", [] {
            GameObject::Create("Transient")->AddComponent<Tracker>();
            auto* keeper = GameObject::Create("Keeper");
            keeper->AddComponent<Tracker>();
            Object::DontDestroyOnLoad(keeper);
        });
        rt().RegisterScene(1, "Gameplay", [] { GameObject::Create("Level")->AddComponent<Tracker>(); });
    }
};

TEST_F(SceneTest, LoadKeepsSurvivorsDestroysTheRestAndNotifies) {
    rt().sceneLoaded.Add([](Scene s, LoadSceneMode) { g_sceneEvents.push_back("loaded " + s.name); });
    rt().activeSceneChanged.Add([](Scene from, Scene to) { g_sceneEvents.push_back("active " + from.name + "->" + to.name); });
    ASSERT_TRUE(rt().LoadSceneNow("Loading"));
    Frame();
    // Drops the events of the first load, so the list compared below holds just those of the
    // change to Gameplay.
    g_sceneEvents.clear();

    ASSERT_TRUE(rt().RequestLoadScene(1));
    EXPECT_TRUE(g_sceneEvents.empty()) << "a requested load waits for the scene step of the frame";
    Frame();
    // The order is part of the check: old objects go first, then the active scene changes, then
    // the load is announced.
    EXPECT_EQ(g_sceneEvents, (std::vector<std::string>{"destroyed Transient", "active Loading->Gameplay", "loaded Gameplay"}));
    EXPECT_NE(GameObject::FindByName("Keeper"), nullptr);
    EXPECT_NE(GameObject::FindByName("Level"), nullptr);
    EXPECT_EQ(GameObject::FindByName("Transient"), nullptr);
    EXPECT_EQ(rt().activeScene().buildIndex, 1);
    EXPECT_EQ(rt().activeScene().name, "Gameplay");
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
    EXPECT_FALSE(rt().RequestLoadScene(7));
    EXPECT_FALSE(rt().RequestLoadScene("Nowhere"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "Nowhere"));
}

TEST_F(SceneTest, SecondInstanceOfASurvivorCanDestroyItself) {
    // The static pointer outlives a test's world, so it is reset before the first load.
    Service::instance = nullptr;
    rt().RegisterScene(2, "WithService", [] { GameObject::Create("Service")->AddComponent<Service>(); });
    rt().LoadSceneNow(2);
    Service* first = Service::instance;
    // Runs the same builder again while the first Service survives, so the new one finds it in
    // Awake and destroys its own object.
    rt().LoadSceneNow(2);
    // Gives the newcomer's destruction a frame to complete before the objects are counted.
    Frame();
    EXPECT_EQ(Service::instance, first);
    int count = 0;
    rt().ForEachObject([&](GameObject* g) { count += g->name == "Service"; });
    EXPECT_EQ(count, 1);
}

}  // namespace
