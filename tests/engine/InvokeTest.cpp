// Delayed calls of a component's method.
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Counts the calls of two methods, so that cancelling one can be told from cancelling both, and
// keeps the number of the frame in which A last ran.
class Caller : public Component {
public:
    int a = 0, b = 0;
    int64_t aFrame = -1;
    void A() {
        ++a;
        aFrame = Time::frameCount();
    }
    void B() { ++b; }
};

class InvokeTest : public Testing::EngineTest {};

TEST_F(InvokeTest, FiresOnTimeAndOnce) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    Frame();
    c->Invoke(&Caller::A, 0.5f);
    EXPECT_TRUE(c->IsInvoking(&Caller::A));
    EXPECT_FALSE(c->IsInvoking(&Caller::B));
    // At 60 frames per second, 0.5 s is 30 frames. The frame before the Invoke was number 0, so
    // the call is due in frame 30, and 29 frames are one too few.
    Frame(29);
    EXPECT_EQ(c->a, 0);
    Frame();
    EXPECT_EQ(c->a, 1);
    EXPECT_EQ(c->aFrame, 30);
    Frame(60);
    EXPECT_EQ(c->a, 1);
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(InvokeTest, CancelByMethodLeavesTheOthers) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    c->Invoke(&Caller::A, 0.1f);
    c->Invoke(&Caller::B, 0.1f);
    c->CancelInvoke(&Caller::A);
    Frame(20);
    EXPECT_EQ(c->a, 0);
    EXPECT_EQ(c->b, 1);
    c->Invoke(&Caller::A, 0.1f);
    c->Invoke(&Caller::B, 0.1f);
    // Without an argument, the calls of both methods are dropped.
    c->CancelInvoke();
    Frame(20);
    EXPECT_EQ(c->a, 0);
    EXPECT_EQ(c->b, 1);
}

TEST_F(InvokeTest, EndsWithItsComponentButSurvivesDeactivation) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    c->Invoke(&Caller::A, 0.1f);
    c->gameObject()->SetActive(false);
    Frame(10);
    EXPECT_EQ(c->a, 1) << "a delayed call is not a per-frame call: it fires on an inactive object";

    auto* d = GameObject::Create("D")->AddComponent<Caller>();
    d->Invoke(&Caller::A, 0.1f);
    // The pending call is forgotten at once, before the frame that finishes the destruction.
    Object::Destroy(d);
    EXPECT_FALSE(d->IsInvoking());
    Frame(20);  // would be a call through a destroyed object
}

TEST_F(InvokeTest, WaitsGameTime) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    c->Invoke(&Caller::A, 0.1f);
    rt().SetTimeScale(0);
    // At time scale 0, these 60 frames add no game time, so the 0.1 s has not begun to run down.
    Frame(60);
    EXPECT_EQ(c->a, 0);
    rt().SetTimeScale(1);
    // 0.1 s is six frames, and the seventh leaves room for rounding.
    Frame(7);
    EXPECT_EQ(c->a, 1);
}

TEST_F(InvokeTest, RepeatingKeepsItsRate) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    Frame();
    c->InvokeRepeating(&Caller::B, 0.5f, 0.25f);
    // The first call comes at frame 30 and later ones every 15 frames, so the next 30 frames bring
    // two more.
    Frame(30);  // 0.5 s
    EXPECT_EQ(c->b, 1);
    Frame(30);  // 1.0 s: 0.75, 1.0
    EXPECT_EQ(c->b, 3);
}

}  // namespace
