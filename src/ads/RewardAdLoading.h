#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

// The loading veil: a panel with a turning circle that covers the game for a moment when an
// interstitial or app-open ad is about to show, and goes when the ad has closed (rewarded
// ads raise neither callback, so they show no veil). It installs itself in the ads manager's
// full-screen shown and hide slots when created; the last veil created is the one that
// reacts. Whatever happens to the ad, the panel goes 0.5 s of game time after it appeared.
class RewardAdLoading : public Engine::Component {
public:
    static inline Engine::Handle<RewardAdLoading> instance;

    // The veil panel, shown and hidden by activating its object.
    Engine::Handle<Engine::GameObject> rewardLoadingPanel;
    // The spinner inside the panel; may be empty.
    Engine::Handle<Engine::GameObject> rotatingCircle;

    void ShowLoadingScreen();
    void HideLoadingScreen();
    Engine::Coroutine HidePanel();

    void Awake() override;
};
