// The order of lifecycle calls, as components meet it in scenes, builds and destruction.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Shared by the probes of all tests here and not emptied between tests, so each test clears it
// before the part it compares.
std::vector<std::string> g_log;

// Writes each lifecycle call to the log as "name:call". The onUpdate hook runs after the Update
// line is written, so whatever a case does there is logged behind that line and before the next
// component's turn.
class Probe : public Component {
public:
    std::function<void(Probe*)> onUpdate;
    std::string Tag() const { return gameObject()->name; }
    void Awake() override { g_log.push_back(Tag() + ":Awake"); }
    void OnEnable() override { g_log.push_back(Tag() + ":OnEnable"); }
    void Start() override { g_log.push_back(Tag() + ":Start"); }
    void Update() override {
        g_log.push_back(Tag() + ":Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { g_log.push_back(Tag() + ":LateUpdate"); }
    void OnDisable() override { g_log.push_back(Tag() + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(Tag() + ":OnDestroy"); }
};

// One row of the table. Logs are compared as whole lists, so an extra call fails as surely as a
// missing or misplaced one.
struct LifecycleCase {
    const char* name;
    std::function<void()> setup;                // runs before the first frame
    std::vector<std::vector<std::string>> frames;  // the log of each frame, in order
    std::vector<std::string> setupLog = {};
};

class LifecycleTest : public Testing::EngineTest {};

TEST_F(LifecycleTest, CallOrderTable) {
    const std::vector<LifecycleCase> cases = {
        {"scene objects: parents before children, every Awake/OnEnable at load, Start before the first Update",
         [] {
             Runtime::Get().RegisterScene(0, "S", [] {
                 auto* a = GameObject::Create("A");
                 a->AddComponent<Probe>();
                 GameObject::Create("B", a)->AddComponent<Probe>();
             });
             // Awake and OnEnable run during the load itself, which is why they are expected in
             // the setup log and not in the first frame.
             Runtime::Get().LoadSceneNow(0);
         },
         {{"A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"},
          {"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}},
         {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}},
        {"a build made during Update: wired first, Awake/OnEnable at its end, Start and Update next frame",
         [] {
             // Outside a build, AddComponent wakes the component immediately, so A's two calls are
             // in the setup log.
             auto* a = GameObject::Create("A")->AddComponent<Probe>();
             a->onUpdate = [](Probe* self) {
                 // Without this guard, every Update would build another C.
                 if (Time::frameCount() != 0) return;
                 // Until EndBuild, C gets no calls, so "wired" is logged ahead of C:Awake.
                 // EndBuild then wakes C while A is still inside its Update, and C misses the
                 // LateUpdate of that frame because it has not started yet.
                 Runtime::Get().BeginBuild();
                 auto* c = GameObject::Create("C");
                 c->AddComponent<Probe>();
                 g_log.push_back("wired");
                 Runtime::Get().EndBuild();
             };
         },
         {{"A:Start", "A:Update", "wired", "C:Awake", "C:OnEnable", "A:LateUpdate"},
          {"C:Start", "A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate"}},
         {"A:Awake", "A:OnEnable"}},
        {"an inactive object: nothing until activated, then the whole sequence",
         [] {
             // D's probe is added before A's, which puts D first in the per-frame order once it is
             // active.
             auto* d = GameObject::CreateInactive("D");
             d->AddComponent<Probe>()->onUpdate = [](Probe*) {};
             auto* a = GameObject::Create("A")->AddComponent<Probe>();
             a->onUpdate = [d](Probe*) {
                 // Awake and OnEnable run inside SetActive. Start waits for the next frame, so D
                 // gets neither Update nor LateUpdate in frame 1.
                 if (Time::frameCount() == 1) d->SetActive(true);
             };
         },
         {{"A:Start", "A:Update", "A:LateUpdate"},
          {"A:Update", "D:Awake", "D:OnEnable", "A:LateUpdate"},
          // per-frame calls follow the order in which the components were added
          {"D:Start", "D:Update", "A:Update", "D:LateUpdate", "A:LateUpdate"}},
         {"A:Awake", "A:OnEnable"}},
        {"destroyed during a frame: no further calls, OnDisable and OnDestroy at the end of the frame",
         [] {
             auto* e = GameObject::Create("E");
             e->AddComponent<Probe>();
             auto* a = GameObject::Create("A")->AddComponent<Probe>();
             a->onUpdate = [e](Probe*) {
                 // E was added first and has already had its Update in frame 1 when A destroys it.
                 // Its LateUpdate is skipped, and the closing calls come after A's LateUpdate.
                 if (Time::frameCount() == 1) Object::Destroy(e);
             };
         },
         {{"E:Start", "A:Start", "E:Update", "A:Update", "E:LateUpdate", "A:LateUpdate"},
          {"E:Update", "A:Update", "A:LateUpdate", "E:OnDisable", "E:OnDestroy"},
          {"A:Update", "A:LateUpdate"}},
         {"E:Awake", "E:OnEnable", "A:Awake", "A:OnEnable"}},
        {"deactivated and reactivated: OnDisable/OnEnable again, never a second Awake or Start",
         [] {
             auto* f = GameObject::Create("F");
             f->AddComponent<Probe>();
             auto* a = GameObject::Create("A")->AddComponent<Probe>();
             a->onUpdate = [f](Probe*) {
                 // OnDisable runs inside SetActive, after F's Update and before the LateUpdate
                 // pass, which then leaves F out.
                 if (Time::frameCount() == 1) f->SetActive(false);
                 // F's turn in the Update pass is over when it comes back, so in frame 2 it gets
                 // OnEnable and LateUpdate but no Update. It has started before, so it need not
                 // wait a frame as a new component does.
                 if (Time::frameCount() == 2) f->SetActive(true);
             };
         },
         {{"F:Start", "A:Start", "F:Update", "A:Update", "F:LateUpdate", "A:LateUpdate"},
          {"F:Update", "A:Update", "F:OnDisable", "A:LateUpdate"},
          {"A:Update", "F:OnEnable", "F:LateUpdate", "A:LateUpdate"}},
         {"F:Awake", "F:OnEnable", "A:Awake", "A:OnEnable"}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new world: the hooks compare against frame numbers counted from 0, and
        // objects of the previous case would add lines to the log.
        Runtime::Reset();
        g_log.clear();
        c.setup();
        EXPECT_EQ(g_log, c.setupLog);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            g_log.clear();
            Frame();
            EXPECT_EQ(g_log, c.frames[f]) << "frame " << f;
        }
    }
}

TEST_F(LifecycleTest, DisabledComponentIsAwakenedButNotEnabledOrUpdated) {
    g_log.clear();
    auto* go = GameObject::CreateInactive("G");
    auto* p = go->AddComponent<Probe>();
    // Disabled before the object is activated, so that activation finds the component already off.
    // It still gets its Awake.
    p->SetEnabled(false);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"G:Awake"}));
    g_log.clear();
    // OnEnable and Start were only put off, and both now come before the first Update. Awake is
    // not repeated.
    p->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"G:OnEnable", "G:Start", "G:Update", "G:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndTheirHandles) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    auto* probe = child->AddComponent<Probe>();
    Handle<Probe> h = probe;
    Handle<GameObject> hc = child;
    Frame();
    // Destroyed between frames, the child is marked together with its parent. The handles turn
    // empty at once, while the plain pointer can still be asked IsDestroyed until the next frame
    // finishes the job.
    Object::Destroy(parent);
    EXPECT_FALSE(h) << "a destroyed object reads empty at once";
    EXPECT_FALSE(hc);
    EXPECT_TRUE(child->IsDestroyed());
    g_log.clear();
    Frame();
    // The frame that ends the child gives it no Update or LateUpdate first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"C:OnDisable", "C:OnDestroy"}));
    EXPECT_TRUE(rt().activeSceneData()->roots.empty());
}

}  // namespace
