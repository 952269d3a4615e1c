// The game's sounds are made on a thread of their own at start-up; a clip asked for meanwhile on
// the main thread is the same clip, whole, and the scene's sound manager gets every clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/scenes/SoundBank.h"
#include "engine/audio/AudioClip.h"

namespace {

TEST(SoundBankThreadTest, ClipsAskedForWhileTheThreadMakesThemAreTheThreadsClips) {
    SoundBank::StartSynthesis();
    SoundBank::StartSynthesis();  // once per process
    // Asked for in the opposite order to the thread's, so the two meet in the middle.
    auto toggle = SoundBank::Toggle(), click = SoundBank::Click(), fail = SoundBank::Fail();
    auto win = SoundBank::Win(), game = SoundBank::GameplayTune(), loading = SoundBank::LoadingTune();
    SoundBank::FinishSynthesis();
    for (const auto& clip : {toggle, click, fail, win, game, loading}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->samples(), 0);
        float peak = 0;
        for (float s : clip->data()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f) << clip->name << " is not silent";
        EXPECT_LE(peak, 0.81f) << clip->name << " is normalised";
    }
    EXPECT_EQ(SoundBank::GameplayTune(), game) << "made once per process";
    EXPECT_NEAR(game->length(), 6.4f, 0.01f);
}

}  // namespace
