#pragma once
#include "engine/core/Component.h"

// A start-up overlay that stands by while an app-open ad may still appear by itself at
// launch. The player's first touch after its first second of real time removes it and tells
// the ads manager not to show the next app-open ad as soon as it loads. Once dismissed it
// stays away for the rest of the process: an overlay in a later scene hides itself.
class AppOpenStandby : public Engine::Component {
public:
    // Still standing by; false for the rest of the process once dismissed.
    static inline bool flag = true;
    // Real time since this instance started updating.
    float timer = 0;

    void Start() override;
    void Update() override;
};
