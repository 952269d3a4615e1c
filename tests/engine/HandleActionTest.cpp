// Safe handles and multicast callbacks.
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Checks handles that read empty once their target is destroyed, and callback lists that hold
// object and method pairs, free functions or lambdas. Each callback appends its own number to this
// shared list, so one comparison shows who was called, through which method and in what order. The
// list outlives a test, so SetUp clears it, and tests that raise in stages clear it in between.
std::vector<int> g_calls;

class Listener : public Component {
public:
    int id = 0;
    void On() { g_calls.push_back(id); }
    void Other() { g_calls.push_back(100 + id); }
    // The sign carries the argument. Id 1 with false gives -1, the same as FreeFunction, so one
    // test shouldn't mix them.
    void WithArg(bool b) { g_calls.push_back(b ? id : -id); }
};

void FreeFunction() { g_calls.push_back(-1); }

class HandleActionTest : public Testing::EngineTest {
protected:
    Listener* Make(int id) {
        auto* l = GameObject::Create("L")->AddComponent<Listener>();
        l->id = id;
        return l;
    }
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(HandleActionTest, HandleReadsEmptyOnceTheTargetIsDestroyed) {
    Listener* l = Make(1);
    Handle<Listener> h = l;
    Handle<Component> base = h;
    EXPECT_EQ(h.Get(), l);
    EXPECT_TRUE(base == static_cast<Component*>(l));
    // The handle must read empty from here on, before the frame that releases the memory.
    Object::Destroy(l->gameObject());
    EXPECT_FALSE(h);
    EXPECT_EQ(h.Get(), nullptr);
    Frame();  // memory released
    EXPECT_FALSE(h);
    EXPECT_FALSE(base);
    EXPECT_TRUE(Handle<Listener>() == nullptr);
}

TEST_F(HandleActionTest, RaisesInOrderAndUnsubscribesByObjectAndMethod) {
    Listener* a = Make(1);
    Listener* b = Make(2);
    Action<> ev;
    ev.Subscribe(a, &Listener::On);
    ev.Subscribe(b, &Listener::On);
    ev.Subscribe(a, &Listener::Other);
    ev.Subscribe(&FreeFunction);
    ev.Invoke();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 101, -1}));

    g_calls.clear();
    ev.Unsubscribe(a, &Listener::On);    // only this pair goes
    ev.Unsubscribe(b, &Listener::Other);  // never added: no effect
    ev.Unsubscribe(&FreeFunction);
    ev.Invoke();
    EXPECT_EQ(g_calls, (std::vector<int>{2, 101}));
}

TEST_F(HandleActionTest, SkipsDestroyedSubscribersAndEmptyRaiseDoesNothing) {
    Action<bool> ev;
    ev.Invoke(true);  // no subscribers: nothing happens
    Listener* a = Make(1);
    Listener* b = Make(2);
    ev.Subscribe(a, &Listener::WithArg);
    ev.Subscribe(b, &Listener::WithArg);
    // Never unsubscribed: the first raise comes before the memory is released and the second
    // after, and both must pass over it.
    Object::Destroy(a->gameObject());
    ev.Invoke(false);
    Frame();
    ev.Invoke(true);
    EXPECT_EQ(g_calls, (std::vector<int>{-2, 2}));
}

TEST_F(HandleActionTest, ACopyIsAValue) {
    Listener* a = Make(1);
    Listener* b = Make(2);
    Action<> original;
    original.Subscribe(a, &Listener::On);
    // Takes the list as it stands, with only a in it; the two changes below must not reach it.
    Action<> copy = original;
    original.Subscribe(b, &Listener::On);
    original.Unsubscribe(a, &Listener::On);
    copy.Invoke();
    EXPECT_EQ(g_calls, (std::vector<int>{1}));
    g_calls.clear();
    original.Invoke();
    EXPECT_EQ(g_calls, (std::vector<int>{2}));
}

TEST_F(HandleActionTest, ChangesDuringARaiseTakeEffectNextTime) {
    Listener* a = Make(1);
    Action<> ev;
    int lambdaId = 0;
    // Add returns the id only after the lambda is built, so the lambda captures the variable by
    // reference and reads it when raised.
    lambdaId = ev.Add([&] {
        ev.Subscribe(a, &Listener::On);
        ev.Remove(lambdaId);
    });
    ev.Invoke();
    EXPECT_TRUE(g_calls.empty());
    // Only the listener is left; had the lambda stayed, it would have subscribed it once more.
    ev.Invoke();
    EXPECT_EQ(g_calls, (std::vector<int>{1}));
}

}  // namespace
