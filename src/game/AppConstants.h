#pragma once
#include <cstdint>

// The game's global runtime values. They live in memory only, start from these defaults at
// every launch and are never stored; the remote configuration overwrites the remote-fed ones
// when its values arrive.
class AppConstants {
public:
    static inline bool isHaptic = true;
    static inline bool isSound = true;
    static inline bool isMusic = true;
    static inline bool RatePanelCalled = false;
    static inline bool IsDialogueOpened = false;
    static inline int32_t levelFailedCrossAttempts = 5;
    static inline int64_t RatePopUpShownAfterLevel = 5;
    static inline int64_t currentLevelToShowRatePopUp = 5;
    static inline int64_t InGameAdTimer = 20;
    static inline int64_t FirstAdLaunchTimer = 20;
    static inline int64_t InGameAdTimerAfterMoreAdsFlag = 20;
    static inline bool ShowAdOnRetryLevel = false;
    static inline bool isRedVignettEffect = false;
    static inline int64_t levelNumToShowMoreAds = 20;
    static inline bool showGadsmeAd = false;
    static inline bool StopNextBtnAnimator = false;
    static inline int64_t StopNextBtnAnimatorAfterLevelNum = 5;
    static inline bool skipAdOnFirstLevel = false;

    // Back to the launch defaults (tests and in-process restarts).
    static void ResetToDefaults();
};
