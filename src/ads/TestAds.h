#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

// The controller of the ads test scene: one public operation per ads operation, for the
// scene's buttons, and a counter of the rewards granted in this scene.
//
//   ShowInterstitial()    AdsManager ShowInterstitial("TestAds") (paced like the game's)
//   ShowRewarded()        AdsManager ShowRewarded(+1 and "Reward Count : N", "TestAds_Count")
//   BannerShow/Hide/Destroy(), MrecShow/Hide/Destroy()   the ads manager's banner and MREC calls
//   ShowPrivacyPolicy()   AdsManager VisitPrivacyPolicy()
//   ReloadScene()         loads the active scene again, by its build index
//   BackToGame()          loads the scene `backSceneIndex` (the game)
//
// Before its first frame it shows the banner. Every frame, more than two fingers on the screen
// switch the automatic app-open ad off, once per scene load. The reward callback goes to this
// component's own method, so a reward granted after the scene has gone reaches nothing.
class TestAds : public Engine::Component {
public:
    // Shows the number of granted rewards.
    Engine::Handle<Engine::Text> RewardCounter;
    // Rewards granted in this scene.
    int32_t rewardCount = 0;
    // The multi-touch switch has fired.
    bool flag = false;
    // The scene the back button returns to.
    int backSceneIndex = 1;

    void ShowInterstitial();
    void ShowRewarded();
    void BannerShow();
    void BannerHide();
    void BannerDestroy();
    void MrecShow();
    void MrecHide();
    void MrecDestroy();
    void ShowPrivacyPolicy();
    void ReloadScene();
    void BackToGame();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnRewardGranted();
};
