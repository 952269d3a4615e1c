#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "src/ads/AdFormat.h"
#include "kits/mediation_ads/MediationTypes.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"

class AdNetworkAdmob;
class AdNetworkAppLovin;
class AdmobConsentController;
class InternetPanelManager;
class FetchAdsRemoteSettings;
struct AdsRemoteSettings;

// The one entry of the game into advertising. It lives on a scene object of the Loading scene
// that survives every scene load, exists once per process, owns the two network adapters
// (`Admob`, the primary network; `Applovin`, the mediation network) and decides call by call
// which one serves. Everything here runs on the main thread; the only entries called from
// other threads are OnAppStateChanged and the consent completion, and both only enqueue work
// on ThreadDispatcher.
//
// | Call                                   | What happens                                                  |
// |----------------------------------------|---------------------------------------------------------------|
// | Initialize_AdNetworks()                | once per process: network wait, remote settings, consent,     |
// |                                        | consent applied, mediation, analytics, primary, report,       |
// |                                        | one second of real time apart                                 |
// | ShowInterstitial(placement)            | paced: first-ad cool-down over, game time past                |
// |                                        | InterstitialTimer, mediation asked first, then primary         |
// | ShowInterstitial(onReward, placement)  | as above but ignores the interval (not the cool-down)         |
// | ShowInterstitial_Fixed(...)            | unpaced: shows whenever a network has one loaded              |
// | ShowRewarded(reward, placement)        | not paced; offline: a toast; the reward stays pending until   |
// |                                        | a rewarded ad grants it (InvokeReward)                        |
// | OnAppStateChanged(foreground)          | app-open ad, unless family app or within NextAppOpenDelay s   |
// |                                        | of game time of the last full-screen ad                       |
// | ShowBanner / HideBanner / ShowMREC ... | banner from the preferred network, the other one standing in  |
// | HideAllBanners / ResumeAllBanners      | around full-screen interruptions                              |
//
// Pacing timers are in game time (they stand still while paused or in the background); the
// start-up sequence runs in real time.
class AdsManager : public Engine::Component {
public:
    // Banner width: an adaptive banner as wide as the screen, or 320 units.
    enum class BannerWidth : int32_t { Full = 0, Half = 1 };

    static constexpr const char* Version = "3.0.0";
    static constexpr const char* Release_Date = "June 07, 2024";

    AdsManager();
    ~AdsManager() override;

    // ---- Settings of the scene object (assets/config/settings.json, section "ads") ----
    // On the first launch after installation, ignore the first SetAppOpenAutoShow call.
    bool SkipFirstAppopen = true;
    // A children's app: consent with the under-age flag, no app-open ad on return, and both
    // adapters pass the flag to their SDKs.
    bool IsForFamily = false;
    // Test mode: test ad units, this device as a test device, consent in debug mode.
    bool TestAds = false;
    Engine::Handle<AdNetworkAdmob> Admob;
    Engine::Handle<AdNetworkAppLovin> Applovin;
    Engine::Handle<AdmobConsentController> ConsentSettings;
    Engine::Handle<InternetPanelManager> InternetPanel;
    Engine::Handle<FetchAdsRemoteSettings> RemoteConfig;
    // Ids and keys are deployment settings; the code holds no values for them.
    std::string AppID;
    std::string BannerID, MrecID, InterstitialID, RewardedID, AppOpenID;
    std::string MaxSDKKey;
    std::string MaxBanner, MaxInterstitial, MaxRewarded, MaxAppopen;
    std::string PrivacyPolicy;
    // Banner and MREC.
    Engine::Color BannerBgColor{0, 0, 0, 1};
    BannerWidth BannerSize = BannerWidth::Full;
    PrimaryAds::AdPosition BannerPos = PrimaryAds::AdPosition::Bottom;
    PrimaryAds::AdPosition MrecPos = PrimaryAds::AdPosition::BottomLeft;

    // ---- Runtime state ----
    // The start-up sequence has been started.
    bool Initialized = false;
    // Earliest game time after which an interstitial may be shown.
    float InterstitialTimer = 0;
    // Earliest game time after which an app-open ad may be shown on return to the foreground.
    float AppOpenTimer = 0;
    // The pause (seconds of game time) every full-screen ad, app-open attempt and
    // privacy-policy visit starts.
    int NextAppOpenDelay = 5;
    // Memory in GB with one decimal; -1 until Ram() has computed it.
    float RamSize = -1;
    // The pending reward: run by InvokeReward when a rewarded ad grants it. Empty = none.
    Engine::Action<> OnRewardComplete;
    // Banner and MREC wishes, and what they were at the last HideAllBanners().
    bool BannerStatus = false;
    bool MrecStatus = false;
    bool BannerWasActive = false;
    bool MrecWasActive = false;
    // Raised by the adapters (main thread) when their banner has loaded or failed; the
    // start-up installs the fallback routines here (empty = none).
    std::function<void()> OnMaxBannerLoaded, OnMaxBannerFailed;
    std::function<void()> OnAdmobBannerLoaded, OnAdmobBannerFailed;

    // ---- Class-wide ----
    static inline Engine::Handle<AdsManager> Instance;
    // Replaceable slots, raised by the adapters on the main thread: right before an
    // interstitial or app-open ad shows, after one has closed, and (before the hide) after an
    // app-open ad has closed. Rewarded ads raise neither. Whoever raises checks it is set.
    static inline std::function<void()> OnFullScreenAdShown;
    static inline std::function<void()> OnFullScreenAdHide;
    static inline std::function<void()> OnAppOpenAdHide;
    // The ads remote settings in force (loaded on first use from the stored copy).
    static const AdsRemoteSettings& RemoteSettings();
    static void SetRemoteSettings(const AdsRemoteSettings& settings);
    // A flag with a getter and a setter and no other use.
    static bool hideBigBannerBool() { return s_hideBigBannerBool; }
    static void SethideBigBannerBool(bool value) { s_hideBigBannerBool = value; }

    // ---- Start-up and services ----
    // Starts the start-up sequence once per process (the splash calls it).
    void Initialize_AdNetworks();
    // Passes the consent state to the attribution service, the analytics back end and the
    // mediation SDK.
    static void ApplyConsentSettings();
    // Opens the privacy-policy address (a toast when it is empty) and starts the app-open
    // pause, so coming back from the browser shows no app-open ad.
    void VisitPrivacyPolicy();
    // The device's advertising id from the makers' native plug-in; nothing on any failure.
    static std::optional<std::string> GetAdvertisingID();
    // Memory in GB with one decimal (3780 MB gives 3.7), queried once per process.
    float Ram();
    // Whether the mediation network may start on this device; installs the banner fallback
    // routines when it may.
    bool MaxShouldInitialize();
    // The start-up report: the consent line and event every start, memory and kit version
    // once per installed application version.
    void ReportAnalytics();

    // ---- Interstitials ----
    void ShowInterstitial(const std::string& placementName);
    void ShowInterstitial(Engine::Action<> onReward, const std::string& placementName);
    void ShowInterstitial_Fixed(const std::string& placementName);
    void ShowInterstitial_Fixed(Engine::Action<> onReward, const std::string& placementName);
    // A network has one loaded and the pacing allows it (starts no load).
    bool HasInterstitial() const;
    // The pacing alone allows one.
    bool HasIntersitialOnTimer() const { return ReadyForNextInterstitial(); }
    // RewardedInt while a reward is pending, else Interstitial.
    AdFormat InterstitialType() const;
    // Game time past InterstitialTimer and the first-ad cool-down over (no cool-down
    // component in the scene counts as not over).
    bool ReadyForNextInterstitial() const;
    // InterstitialTimer = now + the interval in force at the current level number.
    void ExtendInterstitialTime();
    void ResetInterstitialTime() { InterstitialTimer = 0; }

    // ---- Rewarded ----
    void ShowRewarded(Engine::Action<> UserReward, const std::string& placementName);
    // Runs the pending reward once and forgets it.
    void InvokeReward();
    bool HasRewarded() const;
    bool HasAnyRewarded() const;
    // Starts a rewarded load on the primary network when it holds none. The game calls it when
    // it finds no video: the primary network does not retry a failed load by itself, so one
    // no-fill would otherwise leave hint and skip without a video for the rest of the session.
    void RequestRewarded();

    // ---- App-open ----
    // Any thread: the foreground state enqueues ShowAppOpen; the background does nothing.
    static void OnAppStateChanged(PrimaryAds::AppState state);
    // Main thread: the app-open attempt on return to the foreground.
    void ShowAppOpen();
    void SetAppOpenAutoShow(bool value);
    void ExtendAppOpenTime();
    // True only for the first call that asks on this installation (stores "FirstLaunch").
    bool isFirstLaunch();

    // ---- Banners and MREC ----
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RepositionBanner(PrimaryAds::AdPosition pos, BannerWidth width);
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void RepositionMREC(PrimaryAds::AdPosition newPos);
    void HideAllBanners();
    void ResumeAllBanners();
    // BannerPos as the mediation kit places banners.
    MediationAds::BannerPosition MaxBannerPos() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Coroutine InitializeSequence();
    Engine::Coroutine ConsentSequence();
    void PacedShow();
    void UnpacedShow();
    void ShowPreferPrimaryBanner();
    void ShowPreferMediationBanner();
    void SetPendingReward(Engine::Action<> reward);

    static inline bool s_hideBigBannerBool = false;
};
