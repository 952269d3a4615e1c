/*
 * Restores the launch values by assignment. They repeat the initialisers in the class, so a
 * default has to be changed in both places or a restart in the same process differs from a fresh
 * launch.
 */
#include "src/game/AppConstants.h"

void AppConstants::ResetToDefaults() {
    isHaptic = true;
    isSound = true;
    isMusic = true;
    RatePanelCalled = false;
    IsDialogueOpened = false;
    levelFailedCrossAttempts = 5;
    RatePopUpShownAfterLevel = 5;
    currentLevelToShowRatePopUp = 5;
    InGameAdTimer = 20;
    FirstAdLaunchTimer = 20;
    InGameAdTimerAfterMoreAdsFlag = 20;
    ShowAdOnRetryLevel = false;
    isRedVignettEffect = false;
    levelNumToShowMoreAds = 20;
    showGadsmeAd = false;
    StopNextBtnAnimator = false;
    StopNextBtnAnimatorAfterLevelNum = 5;
    skipAdOnFirstLevel = false;
}
