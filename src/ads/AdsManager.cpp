// AdsManager: [1] creation and start, [2] start-up sequence, [3] consent and report,
// [4] interstitial pacing, [5] rewarded, [6] app-open, [7] privacy policy and advertising id,
// [8] banners and MREC.
#include "src/ads/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/os/OsBridge.h"
#include "engine/os/OsClass.h"
#include "engine/os/OsObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/native/NativePlugins.h"
#include "src/ads/AdConstants.h"
#include "src/ads/AdNetworkAdmob.h"
#include "src/ads/AdNetworkAppLovin.h"
#include "src/ads/AdsLog.h"
#include "kits/analytics/AttributionService.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "src/analytics/FirebaseManager.h"
#include "src/consent/AdmobConsentController.h"
#include "src/platform/InternetPanelManager.h"
#include "src/remote_config/FetchAdsRemoteSettings.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/GameManager.h"
#include "src/platform/MobileToast.h"
#include "src/platform/ThreadDispatcher.h"
#include "src/remote_config/AdsRemoteSettings.h"

namespace {

// Game time in seconds, the clock of both pacing timers. The start-up sequence does not use it; it
// pauses in real time.
float Now() { return Engine::Time::time(); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// ---- [1] Creation and start ------------------------------------------------------------

void AdsManager::Awake() {
    // A second manager, for example from loading the scene again, removes its own object and
    // returns before touching Instance, so the adapters and timers of the first one stay in force.
    if (Instance && Instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
    // The logs switch decides whether the ads layer's lines also reach the engine log
    // (AdsLog); the engine log itself stays on, since the program's own warnings and its
    // log file depend on it.
}

void AdsManager::Start() {
    // A duplicate that Awake has rejected may still get this call; the test keeps it from running
    // the set-up again.
    if (Instance.Get() != this) return;
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    ThreadDispatcher::Initialize();
}

void AdsManager::OnDestroy() {
    // Only the registered manager clears the handle. Without the test, the end of a rejected
    // duplicate would leave the game without a manager.
    if (Instance.Get() == this) Instance = nullptr;
}

const AdsRemoteSettings& AdsManager::RemoteSettings() { return AdsRemoteSettings::InForce(); }

void AdsManager::SetRemoteSettings(const AdsRemoteSettings& settings) { AdsRemoteSettings::PutInForce(settings); }

// ---- [2] Start-up sequence -------------------------------------------------------------

void AdsManager::Initialize_AdNetworks() {
    if (Initialized) {
        AdsLog::Error(std::string("Ads v") + Version + " already Initialized");
        return;
    }
    // Set before the coroutine starts, so a repeated call ends in the branch above and two
    // sequences can never run side by side.
    Initialized = true;
    if (InternetPanelManager* panel = InternetPanel.Get()) panel->Initialize();
    StartCoroutine(InitializeSequence());
    AdsLog::Info(std::string("Initializing Ads v") + Version);
}

// Runs the start-up steps strictly one after another. Consent is gathered and passed on before
// either adapter is initialised, and an adapter that is missing is skipped without stopping the
// later steps.
Engine::Coroutine AdsManager::InitializeSequence() {
    // One wait object for the whole sequence: every pause is one second of real time.
    Engine::WaitForSecondsRealtime wait(1.0f);
    if (!AdConstants::InternetAvailable()) {
        // Offline at start: wait first, then test, once per second, without a limit.
        do {
            co_await wait;
        } while (!AdConstants::InternetAvailable());
    }
    // The fetch is only started here and not awaited. Later steps, such as MaxShouldInitialize,
    // read whatever settings are in force when they run.
    if (FetchAdsRemoteSettings* fetcher = RemoteConfig.Get()) fetcher->Initialize();
    co_await ConsentSequence();
    ApplyConsentSettings();
    co_await wait;
    // This query also installs the banner fallback routines, so it has to run before the mediation
    // adapter can report its first banner event.
    if (MaxShouldInitialize())
        if (AdNetworkAppLovin* mediation = Applovin.Get()) mediation->Initialize();
    co_await wait;
    FirebaseManager::Initialize();
    co_await wait;
    if (AdNetworkAdmob* primary = Admob.Get()) primary->Initialize();
    co_await wait;
    ReportAnalytics();
}

// Starts the consent request and, unless ads may already be initialised, holds the start-up
// sequence until the wait for the consent form ends. An error in gathering is only logged and does
// not stop the start-up.
Engine::Coroutine AdsManager::ConsentSequence() {
    AdmobConsentController* consent = ConsentSettings.Get();
    if (!consent) {
        AdsLog::Error("No consent controller: ads start with the stored consent flags");
        co_return;
    }
    // The completion may come on any thread: it only hands its line to the main thread.
    consent->GatherConsent(TestAds, IsForFamily, [](const std::optional<std::string>& error) {
        ThreadDispatcher::Enqueue([error] {
            if (error)
                AdsLog::Error(*error);
            else
                AdsLog::Info("Consent is gathered with status : " + AdmobConsentController::ConsentStatusName());
        });
    });
    // Asked straight after the request was started, not in its completion. When the controller
    // already allows ads, the sequence goes on without waiting for a form.
    if (consent->CanInitializeAds()) co_return;
    Engine::Coroutine form = consent->WaitForConsentForm();
    co_await std::move(form);
}

// Despite its name this is more than a query: when the device qualifies it also fills two of the
// four banner callback slots. Call it from the start-up sequence, not as a plain test.
bool AdsManager::MaxShouldInitialize() {
    const AdsRemoteSettings& remote = RemoteSettings();
    // A device reporting exactly 2048 MB still counts as small. On this return the callback slots
    // stay empty, so the banner choice then rests on ShowBanner alone.
    if (Engine::SystemInfo::systemMemorySize() <= 2048 && !remote.ShowMediationOn2GB) return false;
    // The fallback routines are chosen once, by the priority in force now.
    Engine::Handle<AdsManager> self = this;
    // The routines hold a handle instead of a bare pointer and look the manager up at each call,
    // so a callback raised after its destruction does nothing.
    auto preferPrimary = [self] {
        if (AdsManager* m = self.Get()) m->ShowPreferPrimaryBanner();
    };
    auto preferMediation = [self] {
        if (AdsManager* m = self.Get()) m->ShowPreferMediationBanner();
    };
    // Only the preferred network's events get routines. With priority on the primary network, its
    // loaded banner replaces the mediation banner and its failure brings the mediation banner in;
    // the mediation network's own events then change nothing. The other branch mirrors this.
    if (remote.SetBannerPriorityOnAdmob) {
        OnAdmobBannerLoaded = preferPrimary;
        OnAdmobBannerFailed = preferMediation;
    } else {
        OnMaxBannerLoaded = preferMediation;
        OnMaxBannerFailed = preferPrimary;
    }
    return true;
}

// ---- [3] Consent and report ------------------------------------------------------------

void AdsManager::ApplyConsentSettings() {
    const bool eea = AdmobConsentController::isEurArea();
    const bool personalized = AdmobConsentController::isPersonalized();
    Analytics::AttributionService::ThirdPartySharing sharing;
    sharing.AddGranularOption("google_dma", "eea", eea ? "1" : "0");
    sharing.AddGranularOption("google_dma", "ad_personalization", personalized ? "1" : "0");
    // There is no separate answer for user data: the personalisation answer serves for both
    // options, so the two are always sent with equal values.
    sharing.AddGranularOption("google_dma", "ad_user_data", personalized ? "1" : "0");
    Analytics::AttributionService::TrackThirdPartySharing(sharing);
    FirebaseManager::UpdateConsentStatus();
    MediationAds::MediationSdk::SetHasUserConsent(personalized);
    AdsLog::Info("Applying Consent Settings.");
}

float AdsManager::Ram() {
    // The value -1 is stored exactly in a float and cannot result from the calculation below, so
    // the direct comparison is reliable.
    if (RamSize != -1) return RamSize;
    const double mb = Engine::SystemInfo::systemMemorySize();
    // 102.4 MB is a tenth of a GB, so this rounds up to the next tenth. For 3780 MB: 3780 / 102.4
    // is about 36.9, rounded up to 37, divided by 10 gives 3.7.
    RamSize = float(std::ceil(mb / 102.4) / 10.0);
    return RamSize;
}

void AdsManager::ReportAnalytics() {
    const bool personalized = AdmobConsentController::isPersonalized();
    const std::string status = AdmobConsentController::ConsentStatusName();
    AdsLog::Info(std::string("isPersonalized = ") + TrueFalse(personalized) +
                 ", isEurArea = " + TrueFalse(AdmobConsentController::isEurArea()));
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras,
                                        {"Monetization", "PersonalizedAds", TrueFalse(personalized), status});
    const std::string version = Engine::Application::version();
    // Everything above is reported at each start. What follows runs once per version, and the
    // version is stored before the events are sent, so an interrupted report is not repeated at
    // the next start.
    if (Engine::PlayerPrefs::GetString("AppVersion", "") == version) return;
    Engine::PlayerPrefs::SetString("AppVersion", version);
    Engine::PlayerPrefs::Save();
    // Rounded up to whole GB and capped, which keeps the number of distinct labels small: 3780 MB
    // gives 3.7 and so "4GB", while 8, 12 and 16 GB devices all report "8GB".
    const int gb = std::clamp(int(std::ceil(Ram())), 0, 8);
    const std::string ram = std::to_string(gb) + "GB";
    Analytics::GameAnalyticsService::NewDesignEvent(std::string(ToString(AnalyticsType::Extras)) + ":Ram:" + ram);
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Monetization", "Version", Version});
    Analytics::GameAnalyticsService::SetCustomDimension01(ram);
    Analytics::GameAnalyticsService::SetCustomDimension02(status);
}

// ---- [4] Interstitial pacing -----------------------------------------------------------

void AdsManager::SetPendingReward(Engine::Action<> reward) { OnRewardComplete = std::move(reward); }

void AdsManager::ShowInterstitial(const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    // A plain interstitial must not carry a reward left over from an unserved request; clearing it
    // also makes InterstitialType answer Interstitial.
    OnRewardComplete.Clear();
    PacedShow();
}

void AdsManager::ShowInterstitial(Engine::Action<> onReward, const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    SetPendingReward(std::move(onReward));
    // Zero lifts the interval, but PacedShow still checks the first-ad cool-down. If no ad is
    // shown, the timer stays at zero and the next paced call is not held back by the interval
    // either.
    InterstitialTimer = 0;
    PacedShow();
}

void AdsManager::ShowInterstitial_Fixed(const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    OnRewardComplete.Clear();
    UnpacedShow();
}

void AdsManager::ShowInterstitial_Fixed(Engine::Action<> onReward, const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    SetPendingReward(std::move(onReward));
    // UnpacedShow does not read the timer. The reset matters when no ad is ready: the next paced
    // request then need not wait for the old interval.
    InterstitialTimer = 0;
    UnpacedShow();
}

bool AdsManager::ReadyForNextInterstitial() const {
    const FirstAdLaunchTimer* coolDown = FirstAdLaunchTimer::instance.Get();
    // The comparison is strict: at exactly InterstitialTimer the answer is still false.
    return Now() > InterstitialTimer && coolDown && coolDown->StartShowingAd;
}

void AdsManager::ExtendInterstitialTime() {
    // The level equal to levelNumToShowMoreAds already uses the second interval. With a threshold
    // of 10, level 9 takes InGameAdTimer and level 10 takes InGameAdTimerAfterMoreAdsFlag.
    const int64_t interval = GameManager::currentLevelIndex < AppConstants::levelNumToShowMoreAds
                                 ? AppConstants::InGameAdTimer
                                 : AppConstants::InGameAdTimerAfterMoreAdsFlag;
    InterstitialTimer = Now() + float(interval);
}

void AdsManager::ExtendAppOpenTime() { AppOpenTimer = Now() + float(NextAppOpenDelay); }

void AdsManager::PacedShow() {
    if (!ReadyForNextInterstitial()) return;
    UnpacedShow();
}

void AdsManager::UnpacedShow() {
    // Asking with true starts a load when nothing is ready, so a failed query here prepares the
    // next attempt. If the mediation network is ready, the primary one is not asked and starts no
    // load.
    if (AdNetworkAppLovin* mediation = Applovin.Get(); mediation && mediation->HasInterstitial(true)) {
        // Both timers move before the ad is handed over, so the pauses count from the request, not
        // from closing. The return to the foreground after the ad then finds the app-open pause
        // already running.
        ExtendAppOpenTime();
        ExtendInterstitialTime();
        mediation->ShowInterstitial();
    } else if (AdNetworkAdmob* primary = Admob.Get(); primary && primary->HasInterstitial(true)) {
        ExtendAppOpenTime();
        ExtendInterstitialTime();
        primary->ShowInterstitial();
    }
    // Otherwise nothing is shown; the queries above have started loads where they could.
}

bool AdsManager::HasInterstitial() const {
    AdNetworkAppLovin* mediation = Applovin.Get();
    AdNetworkAdmob* primary = Admob.Get();
    // Both queries pass false, so this may be polled every frame without causing loads. An adapter
    // that is not yet initialised answers false.
    const bool loaded = (mediation && mediation->HasInterstitial(false)) || (primary && primary->HasInterstitial(false));
    return loaded && ReadyForNextInterstitial();
}

AdFormat AdsManager::InterstitialType() const {
    // Any pending reward counts, including one set by ShowRewarded that no ad has granted yet.
    return OnRewardComplete.empty() ? AdFormat::Interstitial : AdFormat::RewardedInt;
}

// ---- [5] Rewarded ----------------------------------------------------------------------

void AdsManager::ShowRewarded(Engine::Action<> UserReward, const std::string& placementName) {
    // Tested before anything is stored, so an offline request leaves an earlier pending reward and
    // the placement name as they were.
    if (!AdConstants::InternetAvailable()) {
        MobileToast::Show("Sorry, No Internet Connection!", true);
        return;
    }
    SetPendingReward(std::move(UserReward));
    AnalyticsManager::PlacementName = placementName;
    if (AdNetworkAppLovin* mediation = Applovin.Get(); mediation && mediation->HasRewarded(true)) {
        ExtendAppOpenTime();
        ExtendInterstitialTime();
        mediation->ShowRewardedAd();
    } else if (AdNetworkAdmob* primary = Admob.Get(); primary && primary->HasRewarded(true)) {
        // A rewarded ad pushes back the interstitial interval too, so a paced interstitial does
        // not follow directly after a video.
        ExtendAppOpenTime();
        ExtendInterstitialTime();
        primary->ShowRewardedAd();
    }
    // Otherwise nothing is shown and the reward stays pending.
}

void AdsManager::InvokeReward() {
    if (OnRewardComplete.empty()) return;
    // Forgotten before it runs, so a reward that asks for another rewarded ad keeps the new
    // pending reward.
    Engine::Action<> reward = std::move(OnRewardComplete);
    // A moved-from action is not guaranteed to be empty, and InterstitialType and the test above
    // rely on emptiness, so it is cleared explicitly before the reward runs.
    OnRewardComplete.Clear();
    reward.Invoke();
}

bool AdsManager::HasRewarded() const {
    AdNetworkAppLovin* mediation = Applovin.Get();
    AdNetworkAdmob* primary = Admob.Get();
    return (mediation && mediation->HasRewarded(false)) || (primary && primary->HasRewarded(false));
}

void AdsManager::RequestRewarded() {
    // Called for its side effect; the answer is dropped. Before the primary adapter is initialised
    // this starts no load.
    if (AdNetworkAdmob* primary = Admob.Get()) primary->HasRewarded(true);
}

bool AdsManager::HasAnyRewarded() const {
    AdNetworkAppLovin* mediation = Applovin.Get();
    AdNetworkAdmob* primary = Admob.Get();
    // A ready interstitial of the mediation network counts here as well, one of the primary
    // network does not. The pacing timers are not consulted.
    return (mediation && (mediation->HasRewarded(false) || mediation->HasInterstitial(false))) ||
           (primary && primary->HasRewarded(false));
}

// ---- [6] App-open ----------------------------------------------------------------------

void AdsManager::OnAppStateChanged(PrimaryAds::AppState state) {
    if (state != PrimaryAds::AppState::Foreground) return;
    // Any thread: nothing of this object is touched here. The manager is looked up again on
    // the main thread, so a manager destroyed meanwhile is never called.
    ThreadDispatcher::Enqueue([] {
        if (AdsManager* manager = Instance.Get()) manager->ShowAppOpen();
    });
}

void AdsManager::ShowAppOpen() {
    if (IsForFamily) return;
    // Each attempt that passes restarts the pause, even if no ad appears. A return at game time
    // 100 sets AppOpenTimer to 105 with the default delay, so a return at 103 does nothing.
    if (!(Now() > AppOpenTimer)) return;
    ExtendAppOpenTime();
    ExtendInterstitialTime();
    // Only the network with priority is asked. If its adapter is missing, the other one does not
    // stand in.
    if (RemoteSettings().SetAppOpenPriorityOnAdmob) {
        if (AdNetworkAdmob* primary = Admob.Get()) primary->ShowAppOpen();
    } else if (AdNetworkAppLovin* mediation = Applovin.Get()) {
        mediation->ShowAppOpen();
    }
}

bool AdsManager::isFirstLaunch() {
    // Asking changes the answer: the first call stores the key, so a second call in the same
    // session already returns false.
    if (Engine::PlayerPrefs::HasKey("FirstLaunch")) return false;
    Engine::PlayerPrefs::SetInt("FirstLaunch", 1);
    Engine::PlayerPrefs::Save();
    return true;
}

void AdsManager::SetAppOpenAutoShow(bool value) {
    // The order of the operands matters: isFirstLaunch must run first so that the key is stored
    // even when SkipFirstAppopen is off. With skipping on, the first call on a new installation is
    // ignored and the second takes effect.
    if (isFirstLaunch() && SkipFirstAppopen) return;
    if (RemoteSettings().SetAppOpenPriorityOnAdmob) {
        if (AdNetworkAdmob* primary = Admob.Get()) primary->ShowAppOpenOnLoad = value;
    } else if (AdNetworkAppLovin* mediation = Applovin.Get()) {
        mediation->ShowAppOpenOnLoad = value;
    }
}

// ---- [7] Privacy policy and advertising id ---------------------------------------------

void AdsManager::VisitPrivacyPolicy() {
    // Started before the test for an empty address, so a missing policy also begins the app-open
    // pause.
    ExtendAppOpenTime();
    if (PrivacyPolicy.empty()) {
        MobileToast::Show("PrivacyPolicy is missing!", false);
        return;
    }
    Engine::Application::OpenURL(PrivacyPolicy);
}

std::optional<std::string> AdsManager::GetAdvertisingID() {
    try {
        Native::RegisterPlugins();
        // Both class handles are released when they go out of scope, on every path.
        Engine::OsClass player(Engine::OsBridge::PlayerClassName);
        Engine::OsObject activity = player.GetStatic<Engine::OsObject>("currentActivity");
        // The class is needed only to fetch the activity, so its handle is given back before the
        // plug-in class is opened.
        player.Dispose();
        Engine::OsClass plugin("com.plumvale.device.PVMonetization");
        std::string id = plugin.CallStatic<std::string>("getAdvertisingId", activity);
        return id;
    } catch (...) {
        return std::nullopt;
    }
}

// ---- [8] Banners and MREC --------------------------------------------------------------

void AdsManager::ShowBanner() {
    // The wish is recorded before any network is asked. If no banner is ready yet, the fallback
    // routines read it when one loads later.
    BannerStatus = true;
    AdNetworkAdmob* primary = Admob.Get();
    AdNetworkAppLovin* mediation = Applovin.Get();
    if (RemoteSettings().SetBannerPriorityOnAdmob) {
        if (primary && primary->bannerCreated && primary->bannerLoaded) {
            primary->ShowBanner();
            return;
        }
        // Requested only when none exists, so repeated calls do not ask for a second banner while
        // the first is still loading.
        if (primary && !primary->bannerCreated && primary->isInitialized) primary->RequestBanner();
        // The other network stands in for now. Where the fallback routines are installed,
        // ShowPreferPrimaryBanner hides it again once the preferred banner has loaded.
        if (mediation) mediation->ShowBanner();
    } else {
        if (mediation && mediation->bannerCreated && mediation->bannerLoaded) {
            mediation->ShowBanner();
            return;
        }
        if (mediation && !mediation->bannerCreated && mediation->isInitialized) mediation->InitializeBannerAds();
        if (primary) primary->ShowBanner();
    }
}

void AdsManager::ShowPreferPrimaryBanner() {
    // The adapter is called directly, because the manager's own HideBanner would clear
    // BannerStatus, which is read just below.
    if (AdNetworkAppLovin* mediation = Applovin.Get()) mediation->HideBanner();
    if (AdNetworkAdmob* primary = Admob.Get()) {
        // A banner may finish loading after the game has hidden banners; in that case it is kept
        // hidden instead of appearing unasked.
        if (BannerStatus)
            primary->ShowBanner();
        else
            primary->HideBanner();
    }
}

// The mirror image of ShowPreferPrimaryBanner: the primary banner goes first, so the two do not
// stay on screen together, and BannerStatus then decides about the mediation banner.
void AdsManager::ShowPreferMediationBanner() {
    if (AdNetworkAdmob* primary = Admob.Get()) primary->HideBanner();
    if (AdNetworkAppLovin* mediation = Applovin.Get()) {
        if (BannerStatus)
            mediation->ShowBanner();
        else
            mediation->HideBanner();
    }
}

void AdsManager::HideBanner() {
    BannerStatus = false;
    // Both networks are told, since either of them may be the one currently on screen.
    if (AdNetworkAppLovin* mediation = Applovin.Get()) mediation->HideBanner();
    if (AdNetworkAdmob* primary = Admob.Get()) primary->HideBanner();
}

void AdsManager::DestroyBanner() {
    BannerStatus = false;
    if (AdNetworkAppLovin* mediation = Applovin.Get()) mediation->DestroyBanner();
    if (AdNetworkAdmob* primary = Admob.Get()) primary->DestroyBanner();
}

void AdsManager::RepositionBanner(PrimaryAds::AdPosition pos, BannerWidth width) {
    // With unchanged position and width the existing banners are kept and only shown.
    if (pos != BannerPos || width != BannerSize) {
        BannerPos = pos;
        BannerSize = width;
        if (AdNetworkAppLovin* mediation = Applovin.Get()) mediation->DestroyBanner();
        if (AdNetworkAdmob* primary = Admob.Get()) primary->DestroyBanner();
    }
    // Runs in both cases and sets BannerStatus, so repositioning a hidden banner also makes it
    // visible.
    ShowBanner();
}

void AdsManager::ShowMREC() {
    MrecStatus = true;
    if (AdNetworkAdmob* primary = Admob.Get()) primary->ShowMREC();
}

void AdsManager::HideMREC() {
    MrecStatus = false;
    if (AdNetworkAdmob* primary = Admob.Get()) primary->HideMREC();
}

void AdsManager::DestroyMREC() {
    MrecStatus = false;
    if (AdNetworkAdmob* primary = Admob.Get()) primary->DestroyMREC();
}

void AdsManager::RepositionMREC(PrimaryAds::AdPosition newPos) {
    if (newPos == MrecPos) return;
    MrecPos = newPos;
    // Unlike RepositionBanner this does not show anything afterwards, and it clears MrecStatus;
    // the caller has to call ShowMREC to see it at the new position.
    DestroyMREC();
}

void AdsManager::HideAllBanners() {
    // The wishes must be saved first, because the two hide calls below set them to false and
    // ResumeAllBanners would then restore nothing.
    BannerWasActive = BannerStatus;
    MrecWasActive = MrecStatus;
    HideBanner();
    HideMREC();
}

MediationAds::BannerPosition AdsManager::MaxBannerPos() const {
    using MediationAds::BannerPosition;
    switch (BannerPos) {
        case PrimaryAds::AdPosition::Top: return BannerPosition::TopCenter;
        case PrimaryAds::AdPosition::Bottom: return BannerPosition::BottomCenter;
        case PrimaryAds::AdPosition::TopLeft: return BannerPosition::TopLeft;
        case PrimaryAds::AdPosition::TopRight: return BannerPosition::TopRight;
        case PrimaryAds::AdPosition::BottomLeft: return BannerPosition::BottomLeft;
        case PrimaryAds::AdPosition::BottomRight: return BannerPosition::BottomRight;
        case PrimaryAds::AdPosition::Center: return BannerPosition::Centered;
    }
    // Reached only by a value outside the cases above, such as one converted from an unknown
    // number; it falls back to the bottom centre.
    return BannerPosition::BottomCenter;
}

void AdsManager::ResumeAllBanners() {
    // Going through ShowBanner sets BannerStatus to true again and chooses the network anew, so
    // another network may serve than before the interruption. A banner that was not wanted before
    // stays untouched.
    if (BannerWasActive) ShowBanner();
    if (MrecWasActive) ShowMREC();
}
