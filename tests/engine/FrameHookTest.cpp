#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::FramePhase;

class FrameHookTest : public Testing::EngineTest {};

// Hooks that add and remove hooks while their phase runs: the list under the running pass
// never changes, a removed hook stops at once, an added one starts with the next pass, and
// nothing runs twice in a frame.
TEST_F(FrameHookTest, HooksChangedWhileTheyRunTakeEffectAfterThePass) {
    int first = 0, second = 0, added = 0, removedLater = 0;
    int laterId = 0, selfId = 0;
    selfId = rt().AddPhaseHook(FramePhase::Tweens, [&] {
        ++first;
        rt().RemovePhaseHook(selfId);  // removes itself while running
        rt().RemovePhaseHook(laterId); // and one that would run after it in this pass
        for (int i = 0; i < 50; ++i) rt().AddPhaseHook(FramePhase::Tweens, [&] { ++added; }, -10);
    });
    laterId = rt().AddPhaseHook(FramePhase::Tweens, [&] { ++removedLater; }, 10);
    rt().AddPhaseHook(FramePhase::Tweens, [&] { ++second; }, 5);
    Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(removedLater, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(added, 0) << "added hooks wait for the next pass";
    Frame(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(added, 100);
}

}  // namespace
