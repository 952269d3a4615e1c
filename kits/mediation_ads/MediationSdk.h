#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "kits/ad_screen/SdkEvent.h"
#include "kits/mediation_ads/MediationTypes.h"

// The mediation network's kit, as the desktop simulates it: banner, interstitial, rewarded
// and app-open ads addressed by ad unit id, each load an auction among the demand sources of
// the "mediation" section of the services profile (MediationProfile.h): every source fills
// with its fill rate and bids its price, the highest bid wins, and its name and revenue go
// into the AdInfo of the ad. No source filling is a load failure (204, no fill).
//
// Threads. Calls are made on the main thread. Every event (SDK initialised, and the per-
// format events below) arrives on the kit's own thread "MediationAds", at the start of a
// frame in engine real time. The events are kit-wide; each carries the ad unit id.
//
// When events stop. DestroyBanner stops that banner's refreshes and events (a load in flight
// is dropped). A full-screen ad raises displayed, revenue paid, then hidden when it closes (a
// rewarded ad its reward first); a failed display raises only display failed. Shutdown
// stops the thread: nothing is raised after it.
//
// Retries. Full-screen loads are not retried: a failed load stays failed until the game
// loads again. A banner whose automatic refresh is on loads again every "banner_refresh"
// seconds after each load ends, failed or not, so it raises loaded or load failed at every
// refresh, hidden or shown.
//
// Journal: one line per event in "ads_mediation.jsonl" in the data folder, with the winning
// demand source as "source" on loaded, impression and paid lines.
namespace MediationAds {

class MediationSdk {
public:
    static constexpr const char* kJournal = "ads_mediation.jsonl";

    // ------------------------------------------------------------------- start-up and user
    // A device whose advertising id is listed gets test ads (labelled so, test demand only).
    static void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& advertisingIds);
    // The kit logs each of its events to the engine log.
    static void SetVerboseLogging(bool verbose);
    static bool IsVerboseLoggingEnabled();
    // The user is a child: every request goes out non-personalised, whatever the consent.
    static void SetIsAgeRestrictedUser(bool restricted);
    static void SetSdkKey(const std::string& sdkKey);
    // Personalised ads are allowed (journalled on every load as "personalized", together with
    // the age restriction).
    static void SetHasUserConsent(bool hasConsent);
    static bool HasUserConsent();
    // Main thread. Reads the profile, starts the thread, and raises OnSdkInitializedEvent
    // after the profile's latency. Without an SDK key, or with the profile's "init_fails",
    // the configuration says it failed and every load fails (-5603). Once per process; a
    // second call is logged and ignored.
    static void InitializeSdk(const std::vector<std::string>& adUnitIds);
    static bool IsInitialized();
    static AdKit::SdkEvent<SdkConfiguration>& OnSdkInitializedEvent();

    // ----------------------------------------------------------------------------- banner
    // One banner per unit, created hidden at the position; it loads at once. Creating a unit
    // that exists already is logged and ignored.
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void StartBannerAutoRefresh(const std::string& adUnitId);
    static void StopBannerAutoRefresh(const std::string& adUnitId);
    // "adaptive_banner" = "true" makes the banner's height follow its width (15 %, 50..90 dp);
    // otherwise it is 50 dp. Other keys are passed to the demand side unread.
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    // Fills the banner's strip (the full screen width) behind the ad.
    static void SetBannerBackgroundColor(const std::string& adUnitId, Engine::Color color);
    // Width in dp; by default the banner is as wide as the screen.
    static void SetBannerWidth(const std::string& adUnitId, float widthDp);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void DestroyBanner(const std::string& adUnitId);

    // ------------------------------------------------------------------- full-screen ads
    // A load while the unit already holds a ready ad or has one loading is ignored. A show
    // of a unit that is not ready, or while another full-screen ad is up, raises display
    // failed. Placement and custom data go into the ad's AdInfo and the journal.
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                                 const std::string& customData = "");
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                               const std::string& customData = "");
    static void LoadAppOpenAd(const std::string& adUnitId);
    static bool IsAppOpenAdReady(const std::string& adUnitId);
    static void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "",
                              const std::string& customData = "");

    // ------------------------------------------------------------------------ events
    struct BannerEvents {
        static AdKit::SdkEvent<std::string, AdInfo>& OnAdLoadedEvent();
        static AdKit::SdkEvent<std::string, ErrorInfo>& OnAdLoadFailedEvent();
        static AdKit::SdkEvent<std::string, AdInfo>& OnAdRevenuePaidEvent();
    };
    // The three full-screen formats raise the same kinds of events.
    struct FullScreenEvents {
        AdKit::SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
        AdKit::SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
        AdKit::SdkEvent<std::string, AdInfo> OnAdDisplayedEvent;
        AdKit::SdkEvent<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        AdKit::SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
        AdKit::SdkEvent<std::string, AdInfo> OnAdHiddenEvent;
    };
    struct RewardedEvents : FullScreenEvents {
        AdKit::SdkEvent<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
    };
    static FullScreenEvents& Interstitial();
    static RewardedEvents& Rewarded();
    static FullScreenEvents& AppOpen();

    // Stops the thread (events pending are dropped) and forgets every ad, setting and
    // subscription: the state of a fresh process. For tests and the end of the program.
    static void Shutdown();
};

}  // namespace MediationAds
