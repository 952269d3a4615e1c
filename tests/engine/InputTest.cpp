// Per-frame keyboard, mouse and touch state built from queued raw events.
#include <atomic>
#include <thread>

#include "engine/input/Input.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class InputTest : public Testing::EngineTest {};

// One key, one mouse button and one finger go together through press, hold, move, lift and gone,
// with a single frame for each stage. Each stage also checks that the flags of the neighbouring
// stages are off, so a flag that lasts a frame too long fails here.
TEST_F(InputTest, DownAndUpFlagsLastExactlyOneFrame) {
    struct Seen {
        bool keyDown, key, keyUp, mouseDown, mouse, mouseUp;
        int touches;
        TouchPhase phase;
        bool any;
    };
    // The phase is read only when a touch exists, because GetTouch(0) on an empty list logs an
    // error. Canceled stands in for "no touch" in the snapshot.
    auto read = [] {
        Seen s{Input::GetKeyDown(KeyCode::Escape), Input::GetKey(KeyCode::Escape), Input::GetKeyUp(KeyCode::Escape),
               Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
               Input::touchCount(), Input::touchCount() ? Input::GetTouch(0).phase : TouchPhase::Canceled,
               Input::anyKeyDown()};
        return s;
    };
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueMouseDown(0, {10, 20});
    Input::QueueFingerDown(3, {100, 200});
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "nothing applies before the next frame";
    Frame();
    Seen s = read();
    EXPECT_TRUE(s.keyDown && s.key && !s.keyUp && s.mouseDown && s.mouse && !s.mouseUp && s.any);
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.phase, TouchPhase::Began);
    // The argument of GetTouch is an index into the current touches, not a finger id: finger 3 is
    // the only touch, so it sits at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::mousePosition(), (Vector3{10, 20, 0}));

    // With nothing queued, held states carry over and only the down flags drop. A finger that did
    // not move turns from Began to Stationary.
    Frame();
    s = read();
    EXPECT_TRUE(!s.keyDown && s.key && !s.keyUp && !s.mouseDown && s.mouse && !s.any);
    EXPECT_EQ(s.phase, TouchPhase::Stationary);

    // Both moves fall into one frame, so only the last position shows. The delta is measured from
    // the previous frame's position, not from the first move: 130 - 100 = 30 and 170 - 200 = -30.
    Input::QueueFingerMove(3, {110, 190});
    Input::QueueFingerMove(3, {130, 170});
    Frame();
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vector2{130, 170}));
    EXPECT_EQ(t.deltaPosition, (Vector2{30, -30}));

    Input::QueueKeyUp(KeyCode::Escape);
    Input::QueueMouseUp(0, {12, 22});
    // A lifted finger is still listed for one frame with phase Ended, and touchCount drops to 0
    // only in the frame after.
    Input::QueueFingerUp(3, {130, 170});
    Frame();
    s = read();
    EXPECT_TRUE(!s.keyDown && !s.key && s.keyUp && !s.mouseDown && !s.mouse && s.mouseUp);
    EXPECT_EQ(s.phase, TouchPhase::Ended);

    Frame();
    s = read();
    EXPECT_TRUE(!s.key && !s.keyUp && !s.mouse && !s.mouseUp);
    EXPECT_EQ(s.touches, 0);
}

TEST_F(InputTest, APressAndReleaseQueuedTogetherAreSpreadOverTwoFrames) {
    // A quick tap delivered between two frames must still show its press.
    Input::QueueKeyDown(KeyCode::Space);
    // Applied in the same frame as its press, this release would leave no frame in which the key
    // reads as held, so it has to wait for the next one.
    Input::QueueKeyUp(KeyCode::Space);
    Input::QueueFingerDown(0, {50, 50});
    Input::QueueFingerUp(0, {50, 50});
    Input::QueueFingerMove(0, {60, 60});   // after the lift: waits with it
    Input::QueueKeyDown(KeyCode::Return);  // another key: not held back
    // Of the six queued events, three apply now: the space press, the finger press and the return
    // press.
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_EQ(Input::queuedEventCount(), 3u);  // the space lift, the finger lift and its move
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{50, 50})) << "a move after the lift is no move";
    EXPECT_EQ(Input::queuedEventCount(), 0u);
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerExists) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueFingerDown(0, {10, 10});
    Input::QueueFingerDown(1, {300, 300});
    // Finger 1 is refused while finger 0 is down, although its press arrives in the same batch.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    // The second finger stays ignored after the first one lifts, until it is lifted itself.
    Input::QueueFingerUp(0, {10, 10});
    Input::QueueFingerMove(1, {310, 310});
    // The first frame shows finger 0 as Ended and the second removes it. A count of 0 after both
    // proves that the move of finger 1 did not bring it in as a new touch.
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::QueueFingerUp(1, {310, 310});
    Input::QueueFingerDown(2, {20, 20});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);

    // Back on: a second finger is seen.
    Input::SetMultiTouchEnabled(true);
    // Finger 2 is still held from before, so this press makes two.
    Input::QueueFingerDown(4, {40, 40});
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    // Off again while two are down: the first stays, the other is forgotten.
    Input::SetMultiTouchEnabled(false);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, MalformedEventsAreRefusedAndOutOfRangeReadsAreSafe) {
    Input::QueueFingerDown(-1, {1, 1});
    Input::QueueFingerDown(0, {std::nanf(""), 1});
    Input::QueueMouseDown(7, {1, 1});
    Input::QueueKeyDown(KeyCode::Count);
    Input::QueueKeyDown(static_cast<KeyCode>(-5));
    // Bad events are dropped when they are queued, not when a frame applies them, so the queue is
    // empty before any frame has run.
    EXPECT_EQ(Input::queuedEventCount(), 0u);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "finger id -1"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "not a number"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "mouse button 7"));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    // An index out of range gives back a touch with phase Canceled and logs an error, while the
    // mouse button and key reads above simply answer false.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "GetTouch: index 0 is out of range"));
}

TEST_F(InputTest, ANewWorldStartsWithNothingHeld) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueKeyDown(KeyCode::A);
    Input::QueueFingerDown(0, {5, 5});
    Frame();
    Input::QueueKeyDown(KeyCode::B);  // left in the queue of the old world
    // The reset has to clear three things: the held states, the events still in the queue, and the
    // multi-touch switch, which goes back to on.
    Runtime::Reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::multiTouchEnabled());
    // A frame is needed to prove that B is gone, since a leftover event would show only once the
    // queue is applied.
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
    // And the input step is hooked into the new world's frames.
    Input::QueueKeyDown(KeyCode::C);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
}

TEST_F(InputTest, EventsQueuedFromAnotherThreadAreAllSeen) {
    constexpr int kPresses = 300;
    Input::Attach();
    // Written by the queueing thread and read by the loop below, hence atomic.
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int i = 0; i < kPresses; ++i) {
            Input::QueueKeyDown(KeyCode::Space);
            Input::QueueMouseMove({float(i), 1});
            Input::QueueKeyUp(KeyCode::Space);
        }
        done = true;
    });
    int downs = 0, frames = 0;
    // The flag is set after the last event is queued and is tested before the count, so an empty
    // queue seen after it is final. The frame limit ends the loop if the queue never drains.
    while ((!done || Input::queuedEventCount() > 0) && frames < 100000) {
        Frame();
        ++frames;
        // This counts at most one press per frame, so two presses merged into one frame would
        // leave the total below 300.
        if (Input::GetKeyDown(KeyCode::Space)) ++downs;
    }
    window.join();
    Frame();
    if (Input::GetKeyDown(KeyCode::Space)) ++downs;
    EXPECT_EQ(downs, kPresses);
    // The moves carry x = 0 to 299 in order, so the last one applied must leave 299.
    EXPECT_EQ(Input::mousePosition().x, float(kPresses - 1));
}

}  // namespace
