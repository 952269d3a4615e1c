#pragma once
#include <cstdint>

#include "engine/core/Component.h"

// Watches the frame rate over short windows and steps the graphics quality down when the game
// runs slowly and up when it runs fast. It shows nothing; the level it leaves stays in force.
class FPSDisplay : public Engine::Component {
public:
    // Seconds (game time) of a measuring window.
    float updateInterval = 0.5f;
    // Sum of the per-frame rates in the window, and the frames counted.
    float accum = 0.0f;
    int32_t frames = 0;
    // Time left in the window.
    float timeleft = 0.0f;
    // Below lowFPS the level goes down, above highFPS up.
    float lowFPS = 30.0f;
    float highFPS = 60.0f;

    void Start() override;
    void Update() override;

private:
    void AdjustQuality(float fps);
};
