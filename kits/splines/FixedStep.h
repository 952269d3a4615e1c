#pragma once

namespace Splines {

// Fixed-step timing for components whose update timing is UpdateMethod::FixedUpdate. Steps fall
// on the multiples of kDeltaTime of game time, the same for every component, so two followers
// started apart still step in the same frames; a frame runs every step whose time it passed
// (none when the time scale is 0 or the game is in the background).
class FixedStep {
public:
    static constexpr double kDeltaTime = 0.02;

    // Number of fixed steps that fall in the current frame.
    static int StepsThisFrame();
};

}  // namespace Splines
