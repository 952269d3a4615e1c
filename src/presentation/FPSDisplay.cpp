#include "src/presentation/FPSDisplay.h"

#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"

void FPSDisplay::Start() { timeleft = updateInterval; }

void FPSDisplay::Update() {
    const float dt = Engine::Time::deltaTime();
    timeleft -= dt;
    // A frame without game time (the first frame, a paused game, the background) has no
    // rate: counting it would put an infinity or NaN into the window's average.
    if (dt > 0.0f) {
        accum += Engine::Time::timeScale() / dt;
        ++frames;
    }
    if (timeleft <= 0.0f && frames > 0) {
        AdjustQuality(accum / float(frames));
        accum = 0.0f;
        frames = 0;
        timeleft = updateInterval;
    }
}

void FPSDisplay::AdjustQuality(float fps) {
    const int level = Engine::QualitySettings::GetQualityLevel();
    if (fps < lowFPS) {
        if (level > 0) Engine::QualitySettings::SetQualityLevel(level - 1, true);
    } else if (fps > highFPS) {
        const int highest = int(Engine::QualitySettings::names().size()) - 1;
        if (level < highest) Engine::QualitySettings::SetQualityLevel(level + 1, true);
    }
}
