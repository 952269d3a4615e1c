#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

// The first-ad cool-down: no paced interstitial until the player has played for a while after
// the first-launch tutorial. The ads manager asks it whether the cool-down is over; the HUD
// and the tutorial dialog start it.
class FirstAdLaunchTimer : public Engine::Component {
public:
    // The last created instance (a new game scene brings a new one, which starts over).
    static inline Engine::Handle<FirstAdLaunchTimer> instance;

    // Seconds of cool-down left; set when the cool-down starts.
    float AdsTimer = 30.0f;
    // The cool-down is over (or skipped): interstitials may be shown.
    bool StartShowingAd = false;
    // This instance has started its cool-down; never cleared.
    bool isCooldownActive = false;

    // Starts the cool-down once per instance, or ends it at once when the first level is to
    // be played without ads.
    void StartTimer();
    bool IsFirstAdLaunchReady() const { return StartShowingAd; }
    // Counts AdsTimer down in whole seconds of game time (paused with the game).
    Engine::Coroutine CoolDownAds();

    void Awake() override;
};
