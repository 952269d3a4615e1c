// Timed sequences: when they resume, what stops them, and how they nest.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Each coroutine here writes to the log on both sides of its waits, so a test can read from the
// log's contents which steps ran, in what order, and in which frame they stopped.
class Runner : public Component {
public:
    std::vector<std::string> log;
    // Stays -1 until GameWait gets past its wait. Frame numbers start at 0, so -1 cannot be
    // mistaken for a real frame.
    int64_t resumedFrame = -1;
    // One wait object shared by every GameWait on this runner. A later start awaits the same
    // object again, which is what the reuse test depends on.
    WaitForSeconds wait{0.2f};

    Coroutine GameWait() {
        log.push_back("first step");
        co_await wait;
        resumedFrame = Time::frameCount();
        log.push_back("after wait");
    }
    Coroutine RealWait(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
    }
    Coroutine Child() {
        log.push_back("child start");
        co_await NextFrame{};
        log.push_back("child end");
    }
    Coroutine Parent() {
        log.push_back("parent start");
        co_await Child();
        log.push_back("parent end");
    }
    Coroutine Immediate() {
        log.push_back("immediate child");
        // The co_return is what makes this function a coroutine, since its body has no co_await.
        // It finishes without ever waiting.
        co_return;
    }
    Coroutine ParentOfImmediate() {
        co_await Immediate();
        log.push_back("parent continued in the same step");
    }
    bool flag = false;
    Coroutine Until() {
        // The lambda reads the member through this at each check, so a test can change the flag
        // while the sequence is waiting.
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    Coroutine Forever() {
        // Has no end of its own, so it stops ticking only when something outside stops it.
        for (;;) {
            co_await NextFrame{};
            log.push_back("tick");
        }
    }
    Coroutine StopsItself() {
        log.push_back("before");
        // Runs in the middle of a step. The sequence is not cut off here: the next log line is
        // still written, and the stop takes effect at the co_await below.
        gameObject()->SetActive(false);
        log.push_back("runs on to its next wait");
        co_await NextFrame{};
        log.push_back("never");
    }
};

class SequenceTest : public Testing::EngineTest {
protected:
    Runner* MakeRunner() { return GameObject::Create("R")->AddComponent<Runner>(); }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartCall) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->GameWait());
    EXPECT_EQ(r->log, (std::vector<std::string>{"first step"}));
}

TEST_F(SequenceTest, GameTimeWaitResumesInTheFirstFrameThatReachesIt) {
    Runner* r = MakeRunner();
    Frame();  // frame 0, time 0
    CoroutineHandle h = r->StartCoroutine(r->GameWait());
    Frame(11);  // frames 1..11, time up to 0.1833
    EXPECT_EQ(r->resumedFrame, -1);
    EXPECT_TRUE(h.IsRunning());
    // As a double, 0.2f is about 0.200000003, slightly more than 12/60, so an exact comparison in
    // double would resume one frame late, at 13.
    Frame();  // frame 12: time 12/60 = 0.2
    EXPECT_EQ(r->resumedFrame, 12);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(SequenceTest, ReusedWaitObjectMeasuresFromEachAwait) {
    Runner* r = MakeRunner();
    Frame();
    r->StartCoroutine(r->GameWait());
    Frame(12);
    ASSERT_EQ(r->resumedFrame, 12);
    // The second wait starts at frame 12, time 0.2, so it is due at 0.4, which is frame 24. If the
    // object kept its first deadline, the sequence would resume too early and the check after 11
    // frames would fail.
    r->StartCoroutine(r->GameWait());
    Frame(11);
    EXPECT_EQ(r->resumedFrame, 12);
    Frame();
    EXPECT_EQ(r->resumedFrame, 24);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsGameWaitsButNotRealTimeWaits) {
    Runner* r = MakeRunner();
    Frame();
    rt().SetTimeScale(0);
    r->StartCoroutine(r->GameWait());
    r->StartCoroutine(r->RealWait(0.2f));
    // At 60 frames a second this is 2 s of real time, ten times the real-time wait, while game
    // time stands still.
    Frame(120);
    EXPECT_EQ(r->log, (std::vector<std::string>{"first step", "real"}));
    rt().SetTimeScale(1);
    // The game wait still needs its full 0.2 s, because none of the 120 held frames counted
    // towards it.
    Frame(12);
    EXPECT_EQ(r->log.back(), "after wait");
}

TEST_F(SequenceTest, BackgroundStopsGameTime) {
    Runner* r = MakeRunner();
    Frame();
    r->StartCoroutine(r->GameWait());
    rt().SetInBackground(true);
    Frame(60);
    EXPECT_EQ(rt().time(), 0.0);
    EXPECT_EQ(r->resumedFrame, -1);
    rt().SetInBackground(false);
    Frame(12);
    // Checks only that the wait ended, not the frame number in which it did.
    EXPECT_NE(r->resumedFrame, -1);
}

TEST_F(SequenceTest, DeactivatingOrDestroyingTheObjectStopsItsSequences) {
    Runner* a = MakeRunner();
    Runner* b = MakeRunner();
    auto ha = a->StartCoroutine(a->Forever());
    auto hb = b->StartCoroutine(b->Forever());
    Frame(2);
    a->gameObject()->SetActive(false);
    Object::Destroy(b->gameObject());
    // Both handles are read before another frame runs, so deactivation and Destroy must each stop
    // the sequences at once. Only the handle is used for b from here on, not the destroyed
    // component.
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_FALSE(hb.IsRunning());
    size_t ticks = a->log.size();
    Frame(3);
    EXPECT_EQ(a->log.size(), ticks);
    a->gameObject()->SetActive(true);
    Frame(3);
    EXPECT_EQ(a->log.size(), ticks) << "reactivation does not restart a stopped sequence";
}

TEST_F(SequenceTest, DisablingTheComponentDoesNotStopItsSequences) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Forever());
    r->SetEnabled(false);
    Frame(3);
    EXPECT_EQ(r->log.size(), 3u);  // started before the first frame: frames 0, 1 and 2 each tick
}

TEST_F(SequenceTest, StopOneAndStopAll) {
    Runner* r = MakeRunner();
    auto one = r->StartCoroutine(r->Forever());
    auto two = r->StartCoroutine(r->GameWait());
    r->StopCoroutine(one);
    EXPECT_FALSE(one);
    EXPECT_TRUE(two.IsRunning());
    r->StopAllCoroutines();
    EXPECT_FALSE(two.IsRunning());
    // Longer than the 12 frames GameWait needs, so a sequence that had survived the stop would
    // have added "after wait" by now.
    Frame(20);
    EXPECT_EQ(r->log, (std::vector<std::string>{"first step"}));
}

TEST_F(SequenceTest, NestedSequenceRunsAsPartOfItsParent) {
    Runner* r = MakeRunner();
    Frame();
    r->StartCoroutine(r->Parent());
    // The start call runs through the parent into the child, up to the child's first wait.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent start", "child start"}));
    Frame();
    // The child's end and the parent's continuation share one frame; returning to the parent costs
    // no extra frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));

    r->log.clear();
    r->StartCoroutine(r->ParentOfImmediate());
    EXPECT_EQ(r->log, (std::vector<std::string>{"immediate child", "parent continued in the same step"}));
}

TEST_F(SequenceTest, StoppingTheParentStopsItsNestedSequence) {
    Runner* r = MakeRunner();
    Frame();
    auto h = r->StartCoroutine(r->Parent());
    // Only the parent's handle exists here, yet the child is the one waiting. Had it been left
    // running, "child end" would appear in the next frame.
    r->StopCoroutine(h);
    Frame(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent start", "child start"}));
}

TEST_F(SequenceTest, WaitUntilIsCheckedEachLaterFrame) {
    Runner* r = MakeRunner();
    r->flag = true;
    r->StartCoroutine(r->Until());
    EXPECT_TRUE(r->log.empty()) << "the condition is first checked in the next frame";
    Frame();
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
    r->log.clear();
    r->flag = false;
    r->StartCoroutine(r->Until());
    Frame(5);
    EXPECT_TRUE(r->log.empty());
    r->flag = true;
    Frame();
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
}

TEST_F(SequenceTest, ASequenceThatDeactivatesItsObjectEndsAtItsNextWait) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->StopsItself());
    Frame(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"before", "runs on to its next wait"}));
}

TEST_F(SequenceTest, CannotStartOnAnInactiveObject) {
    Runner* r = MakeRunner();
    r->gameObject()->SetActive(false);
    auto h = r->StartCoroutine(r->GameWait());
    // A refused start gives an empty handle and does not run even the first step, which would
    // otherwise run inside the call.
    EXPECT_FALSE(h);
    EXPECT_TRUE(r->log.empty());
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "inactive"));
}

}  // namespace
