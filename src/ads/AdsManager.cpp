// The ads facade while its networks are being wired in: the pacing, rewards, app-open
// timer and banner wishes are kept, no network serves yet.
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
#include "src/ads/AdsLog.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/GameManager.h"
#include "src/platform/MobileToast.h"
#include "src/platform/ThreadDispatcher.h"

namespace {

float Now() { return Engine::Time::time(); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// ---- [1] Creation and start ------------------------------------------------------------

void AdsManager::Awake() {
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
    if (Instance.Get() != this) return;
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    ThreadDispatcher::Initialize();
}

void AdsManager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

// ---- [2] Start-up sequence -------------------------------------------------------------

void AdsManager::Initialize_AdNetworks() {
    if (Initialized) {
        AdsLog::Error(std::string("Ads v") + Version + " already Initialized");
        return;
    }
    Initialized = true;
    StartCoroutine(InitializeSequence());
    AdsLog::Info(std::string("Initializing Ads v") + Version);
}

Engine::Coroutine AdsManager::InitializeSequence() {
    // The networks, consent and remote settings join this sequence as they arrive; until
    // then it only waits for the network.
    Engine::WaitForSecondsRealtime wait(1.0f);
    if (!AdConstants::InternetAvailable()) {
        do {
            co_await wait;
        } while (!AdConstants::InternetAvailable());
    }
}

Engine::Coroutine AdsManager::ConsentSequence() { co_return; }

bool AdsManager::MaxShouldInitialize() { return false; }

void AdsManager::ApplyConsentSettings() {}

float AdsManager::Ram() {
    if (RamSize != -1) return RamSize;
    const double mb = Engine::SystemInfo::systemMemorySize();
    RamSize = float(std::ceil(mb / 102.4) / 10.0);
    return RamSize;
}

void AdsManager::ReportAnalytics() {}

// ---- [4] Interstitial pacing -----------------------------------------------------------

void AdsManager::SetPendingReward(Engine::Action<> reward) { OnRewardComplete = std::move(reward); }

void AdsManager::ShowInterstitial(const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    OnRewardComplete.Clear();
    PacedShow();
}

void AdsManager::ShowInterstitial(Engine::Action<> onReward, const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    SetPendingReward(std::move(onReward));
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
    InterstitialTimer = 0;
    UnpacedShow();
}

bool AdsManager::ReadyForNextInterstitial() const {
    const FirstAdLaunchTimer* coolDown = FirstAdLaunchTimer::instance.Get();
    return Now() > InterstitialTimer && coolDown && coolDown->StartShowingAd;
}

void AdsManager::ExtendInterstitialTime() {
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

void AdsManager::UnpacedShow() {}

bool AdsManager::HasInterstitial() const { return false; }

AdFormat AdsManager::InterstitialType() const {
    return OnRewardComplete.empty() ? AdFormat::Interstitial : AdFormat::RewardedInt;
}

// ---- [5] Rewarded ----------------------------------------------------------------------

void AdsManager::ShowRewarded(Engine::Action<> UserReward, const std::string& placementName) {
    if (!AdConstants::InternetAvailable()) {
        MobileToast::Show("Sorry, No Internet Connection!", true);
        return;
    }
    SetPendingReward(std::move(UserReward));
    AnalyticsManager::PlacementName = placementName;
}

void AdsManager::InvokeReward() {
    if (OnRewardComplete.empty()) return;
    // Forgotten before it runs, so a reward that asks for another rewarded ad keeps the new
    // pending reward.
    Engine::Action<> reward = std::move(OnRewardComplete);
    OnRewardComplete.Clear();
    reward.Invoke();
}

bool AdsManager::HasRewarded() const { return false; }

bool AdsManager::HasAnyRewarded() const { return false; }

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
    if (!(Now() > AppOpenTimer)) return;
    ExtendAppOpenTime();
    ExtendInterstitialTime();
}

bool AdsManager::isFirstLaunch() {
    if (Engine::PlayerPrefs::HasKey("FirstLaunch")) return false;
    Engine::PlayerPrefs::SetInt("FirstLaunch", 1);
    Engine::PlayerPrefs::Save();
    return true;
}

void AdsManager::SetAppOpenAutoShow(bool value) {
    if (isFirstLaunch() && SkipFirstAppopen) return;
    (void)value;
}

// ---- [7] Privacy policy and advertising id ---------------------------------------------

void AdsManager::VisitPrivacyPolicy() {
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
        player.Dispose();
        Engine::OsClass plugin("com.plumvale.device.PVMonetization");
        std::string id = plugin.CallStatic<std::string>("getAdvertisingId", activity);
        return id;
    } catch (...) {
        return std::nullopt;
    }
}

// ---- [8] Banners and MREC --------------------------------------------------------------

void AdsManager::ShowBanner() { BannerStatus = true; }
void AdsManager::ShowPreferPrimaryBanner() {}
void AdsManager::ShowPreferMediationBanner() {}
void AdsManager::HideBanner() { BannerStatus = false; }
void AdsManager::DestroyBanner() { BannerStatus = false; }
void AdsManager::RepositionBanner(PrimaryAds::AdPosition pos, BannerWidth width) {
    BannerPos = pos;
    BannerSize = width;
    ShowBanner();
}
void AdsManager::ShowMREC() { MrecStatus = true; }
void AdsManager::HideMREC() { MrecStatus = false; }
void AdsManager::DestroyMREC() { MrecStatus = false; }
void AdsManager::RepositionMREC(PrimaryAds::AdPosition newPos) {
    if (newPos == MrecPos) return;
    MrecPos = newPos;
    DestroyMREC();
}
void AdsManager::HideAllBanners() {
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
    return BannerPosition::BottomCenter;
}

void AdsManager::ResumeAllBanners() {
    if (BannerWasActive) ShowBanner();
    if (MrecWasActive) ShowMREC();
}
