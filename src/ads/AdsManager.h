#pragma once
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// The ads facade the game calls. This is its state before any ad network has started: no
// network has an ad loaded, so nothing is ever shown and no rewarded ad is ready. The ads work
// adds the networks, the start-up sequence and the pacing timers behind the same calls.
class AdsManager : public Engine::Component {
public:
    static inline Engine::Handle<AdsManager> Instance;

    // The game wants the banner on screen.
    bool BannerStatus = false;
    // The game wants the medium rectangle on screen (the game clears it before its
    // interstitial requests, which only records the wish).
    bool MrecStatus = false;

    // Banner and medium rectangle: with no network started there is nothing to show, so these
    // only record what the game wants; the networks take the wish up when they start.
    void ShowBanner();
    void ShowMREC();
    void HideMREC();

    // A paced interstitial for the placement; shown only when a network has one loaded.
    void ShowInterstitial(const std::string& placementName);
    // A rewarded ad for the placement; `UserReward` runs when the reward is earned.
    void ShowRewarded(Engine::Action<> UserReward, const std::string& placementName);
    // Whether either network has a rewarded ad loaded (starts no load).
    bool HasRewarded() const;
    // Runs the pending reward once, then forgets it (called by the networks).
    void InvokeReward();

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Action<> m_pendingReward;
    bool m_hasPendingReward = false;
};
