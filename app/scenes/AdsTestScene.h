#pragma once
#include "app/scenes/SceneSettings.h"

// The ads test scene (build index 2, "AdsTest"): a button per operation of the ads manager
// that a tester checks on a device (interstitial, rewarded, banner and MREC show / hide /
// destroy, privacy policy, reload), the counter "Reward Count : N", and a button back to the
// game. Started on its own (`--scene AdsTest`) it starts the ads networks itself; reached from
// the game (the window's T key) it finds them running.
struct AdsTestScene {
    static constexpr int kBuildIndex = 2;
    static constexpr const char* kName = "AdsTest";

    static void Register(const SceneSettings& settings);
    static void Build(const SceneSettings& settings);

    // The buttons, in screen order, by the names of their objects.
    static constexpr const char* kButtons[] = {
        "ShowInterstitialBtn", "ShowRewardedBtn", "BannerShowBtn", "BannerHideBtn", "BannerDestroyBtn", "MrecShowBtn",
        "MrecHideBtn",         "MrecDestroyBtn",  "PrivacyBtn",    "ReloadBtn",     "BackToGameBtn"};
};
