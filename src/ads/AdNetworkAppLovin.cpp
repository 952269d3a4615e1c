// AdNetworkAppLovin: [1] relaying, [2] start-up, [3] banner, [4] interstitial and rewarded,
// [5] app-open.
#include "src/ads/AdNetworkAppLovin.h"

#include <utility>
#include <vector>

#include "kits/mediation_ads/MediationSdk.h"
#include "src/ads/AdConstants.h"
#include "src/ads/AdNetwork.h"
#include "src/ads/AdsLog.h"
#include "src/ads/AdsManager.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/platform/ThreadDispatcher.h"
#include "src/remote_config/AdsRemoteSettings.h"

using namespace MediationAds;

// ---- [1] Relaying ----------------------------------------------------------------------

struct AdNetworkAppLovin::Shared {
    // Permission for one automatic retry after a failed load. The failure handler takes it, and
    // HasInterstitial gives it back when it finds an ad ready; the rewarded flag works the same
    // way.
    std::atomic<bool> reqInterstitialOnFail{true};
    std::atomic<bool> reqRewardedOnFail{true};
    // Armed at the start and taken by the first app-open ad that loads.
    std::atomic<bool> showAppOpenOnLoad{true};
    // Raised on the kit's thread when an app-open ad is displayed, lowered on the main thread
    // after it is hidden.
    std::atomic<bool> showingAppOpen{false};
    // Token of the app-open loaded handler while it is subscribed; taken (set to 0) by the
    // one call of the handler that shows an ad, which then unsubscribes it.
    std::atomic<int> appOpenLoadedToken{0};
};

namespace {

using Self = Engine::Handle<AdNetworkAppLovin>;

// The handle is resolved on the main thread when the work runs. This only proves that the adapter
// exists; work tied to a certain banner also carries that banner's generation.
template <class Work>
void Relay(const Self& self, Work work) {
    ThreadDispatcher::Enqueue([self, work = std::move(work)]() mutable {
        if (AdNetworkAppLovin* adapter = self.Get()) work(*adapter);
    });
}

AdsManager* Manager() { return AdsManager::Instance.Get(); }

void RaiseHide() {
    if (AdsManager::OnFullScreenAdHide) AdsManager::OnFullScreenAdHide();
}

// Subscribes a format's paid event and stores the token through the reference, so OnDestroy or
// UnsubscribeBanner can undo it. The info is copied into the queued work because the work outlives
// the handler call.
void Revenue(const Self& self, AdKit::SdkEvent<std::string, AdInfo>& event, AdFormat format, int& token) {
    token = event.Subscribe([self, format](const std::string&, const AdInfo& info) {
        Relay(self, [info, format](AdNetworkAppLovin&) { AnalyticsManager::ReportRevenue_Applovin(&info, format); });
    });
}

template <class Event>
void Unsubscribe(Event& event, int& token) {
    event.Unsubscribe(token);
    // Zero marks the slot as free, so a later pass over the same slot no longer carries the old
    // token.
    token = 0;
}

}  // namespace

// Members are initialized in the order of their declaration, not of this list, so m_shared has to
// be declared before the references that bind to its fields.
AdNetworkAppLovin::AdNetworkAppLovin()
    : m_shared(std::make_shared<Shared>()),
      reqInterstitialOnFail(m_shared->reqInterstitialOnFail),
      reqRewardedOnFail(m_shared->reqRewardedOnFail),
      ShowAppOpenOnLoad(m_shared->showAppOpenOnLoad),
      m_IsShowingAppOpenAd(m_shared->showingAppOpen) {}

AdNetworkAppLovin::~AdNetworkAppLovin() = default;

void AdNetworkAppLovin::OnDisable() {
    // While start-up is still running the subscription stays, so being disabled in that time does
    // not lose the completion event that sets isInitialized.
    if (isInitialized) Unsubscribe(MediationSdk::OnSdkInitializedEvent(), m_initToken);
}

// The events belong to the SDK and not to this adapter, so they would go on calling the handlers
// after it is gone. Each slot must be paired with the event it was filled from, as in the
// Initialize methods.
void AdNetworkAppLovin::OnDestroy() {
    Unsubscribe(MediationSdk::OnSdkInitializedEvent(), m_initToken);
    UnsubscribeBanner();
    auto& inter = MediationSdk::Interstitial();
    Unsubscribe(inter.OnAdHiddenEvent, m_interTokens[0]);
    Unsubscribe(inter.OnAdLoadFailedEvent, m_interTokens[1]);
    Unsubscribe(inter.OnAdRevenuePaidEvent, m_interTokens[2]);
    Unsubscribe(inter.OnAdDisplayedEvent, m_interTokens[3]);
    auto& rewarded = MediationSdk::Rewarded();
    Unsubscribe(rewarded.OnAdHiddenEvent, m_rewardedTokens[0]);
    Unsubscribe(rewarded.OnAdLoadFailedEvent, m_rewardedTokens[1]);
    Unsubscribe(rewarded.OnAdRevenuePaidEvent, m_rewardedTokens[2]);
    Unsubscribe(rewarded.OnAdReceivedRewardEvent, m_rewardedTokens[3]);
    auto& appOpen = MediationSdk::AppOpen();
    // The loaded handler may take this token at the same time on the kit's thread. The exchange
    // gives the real token to only one of the two; the other gets 0.
    appOpen.OnAdLoadedEvent.Unsubscribe(m_shared->appOpenLoadedToken.exchange(0));
    Unsubscribe(appOpen.OnAdHiddenEvent, m_appOpenTokens[0]);
    Unsubscribe(appOpen.OnAdDisplayedEvent, m_appOpenTokens[1]);
    Unsubscribe(appOpen.OnAdRevenuePaidEvent, m_appOpenTokens[2]);
}

// ---- [2] Start-up ----------------------------------------------------------------------

void AdNetworkAppLovin::Initialize() {
    AdsLog::Info("Initializing Applovin...");
    AdsManager* manager = Manager();
    // The device is registered as a test device only when an advertising id is available;
    // otherwise start-up goes on without it.
    if (manager && manager->TestAds)
        if (std::optional<std::string> id = AdsManager::GetAdvertisingID())
            MediationSdk::SetTestDeviceAdvertisingIdentifiers({*id});
    Self self = this;
    // A second Initialize keeps the existing subscription, so completion is not handled twice.
    if (m_initToken == 0)
        m_initToken = MediationSdk::OnSdkInitializedEvent().Subscribe([self](const SdkConfiguration&) {
            Relay(self, [](AdNetworkAppLovin& a) { a.OnSdkInitialized(); });
        });
    if (manager) {
        InterstitialID = manager->MaxInterstitial;
        RewardedID = manager->MaxRewarded;
        BannerID = manager->MaxBanner;
        AppopenID = manager->MaxAppopen;
    }
    // Built after the ids have been copied from the manager, since the SDK receives this list at
    // start-up.
    const std::vector<std::string> units{InterstitialID, RewardedID, BannerID, AppopenID};
    MediationSdk::SetVerboseLogging(AdConstants::UseLogs());
    // The settings are applied before InitializeSdk, so they are in place when start-up begins.
    // Without a manager the user is not marked as age-restricted.
    MediationSdk::SetIsAgeRestrictedUser(manager && manager->IsForFamily);
    MediationSdk::SetSdkKey(manager ? manager->MaxSDKKey : std::string());
    MediationSdk::InitializeSdk(units);
}

void AdNetworkAppLovin::OnSdkInitialized() {
    // A repeated completion event must not schedule another rewarded load or set the formats up
    // again.
    if (isInitialized) return;
    isInitialized = true;
    InitializeRewardedAds();
    // InitializeRewardedAds only subscribes, so the first rewarded load is this delayed one, while
    // InitializeInterstitialAds requests its ad at once.
    Invoke(&AdNetworkAppLovin::RequestRewardedAd, 5.0f);
    InitializeBannerAds();
    InitializeInterstitialAds();
    // App-open handlers are subscribed here too, so this network's app-open ads close like
    // the primary's: hide callbacks, banners resumed, revenue and placement reported. A
    // children's app loads no app-open ad, as with the primary network.
    AdsManager* manager = Manager();
    if (!(manager && manager->IsForFamily)) InitializeAppOpenAd();
}

// ---- [3] Banner ------------------------------------------------------------------------

void AdNetworkAppLovin::InitializeBannerAds() {
    // Checked first because each pass overwrites the banner tokens; subscribing twice would lose
    // the old ones, and they could no longer be unsubscribed.
    if (bannerCreated) return;
    AdsManager* manager = Manager();
    MediationSdk::CreateBanner(BannerID, manager ? manager->MaxBannerPos() : BannerPosition::BottomCenter);
    MediationSdk::StartBannerAutoRefresh(BannerID);
    MediationSdk::SetBannerExtraParameter(BannerID, "adaptive_banner", "true");
    MediationSdk::SetBannerBackgroundColor(BannerID, manager ? manager->BannerBgColor : Engine::Color(0, 0, 0, 1));
    Self self = this;
    // Events of a banner destroyed meanwhile are not applied to the next one.
    const uint64_t generation = ++m_bannerGeneration;
    m_bannerTokens[0] = MediationSdk::BannerEvents::OnAdLoadFailedEvent().Subscribe(
        [self, generation](const std::string&, const ErrorInfo&) {
            Relay(self, [generation](AdNetworkAppLovin& a) {
                if (generation != a.m_bannerGeneration) return;
                // The banner is kept and no retry is scheduled, because auto-refresh was started
                // above. A later successful load sets the flag again.
                a.bannerLoaded = false;
                if (AdsManager* m = Manager(); m && m->OnMaxBannerFailed) m->OnMaxBannerFailed();
            });
        });
    m_bannerTokens[1] = MediationSdk::BannerEvents::OnAdLoadedEvent().Subscribe(
        [self, generation](const std::string&, const AdInfo&) {
            Relay(self, [generation](AdNetworkAppLovin& a) {
                if (generation != a.m_bannerGeneration) return;
                a.bannerLoaded = true;
                if (AdsManager* m = Manager(); m && m->OnMaxBannerLoaded) m->OnMaxBannerLoaded();
            });
        });
    Revenue(self, MediationSdk::BannerEvents::OnAdRevenuePaidEvent(), AdFormat::Banner, m_bannerTokens[2]);
    bannerCreated = true;
    // Half narrows the banner to 320; otherwise the width is left as the SDK chose it.
    if (manager && manager->BannerSize == AdsManager::BannerWidth::Half) MediationSdk::SetBannerWidth(BannerID, 320);
}

void AdNetworkAppLovin::UnsubscribeBanner() {
    Unsubscribe(MediationSdk::BannerEvents::OnAdLoadFailedEvent(), m_bannerTokens[0]);
    Unsubscribe(MediationSdk::BannerEvents::OnAdLoadedEvent(), m_bannerTokens[1]);
    Unsubscribe(MediationSdk::BannerEvents::OnAdRevenuePaidEvent(), m_bannerTokens[2]);
}

// The first call after start-up creates the banner and still answers false; later calls report
// whether its latest load succeeded.
bool AdNetworkAppLovin::HasBanner() {
    if (bannerCreated) return bannerLoaded;
    if (isInitialized) InitializeBannerAds();
    return false;
}

void AdNetworkAppLovin::ShowBanner() { MediationSdk::ShowBanner(BannerID); }

void AdNetworkAppLovin::HideBanner() {
    if (isInitialized && bannerCreated) MediationSdk::HideBanner(BannerID);
}

void AdNetworkAppLovin::DestroyBanner() {
    if (!isInitialized) return;
    bannerLoaded = false;
    if (!bannerCreated) return;
    bannerCreated = false;
    // Unsubscribing stops new events but cannot withdraw work already queued for the main thread.
    // Raising the generation makes that work return without changing bannerLoaded or calling the
    // manager.
    ++m_bannerGeneration;
    UnsubscribeBanner();
    MediationSdk::DestroyBanner(BannerID);
}

// ---- [4] Interstitial and rewarded -----------------------------------------------------

void AdNetworkAppLovin::InitializeInterstitialAds() {
    // Slot 0 is the interstitial, 1 rewarded, 2 app-open. The handlers are attached once per
    // adapter, since a second set would report and reload twice, while the load below is requested
    // on each call.
    if (!m_formatsSubscribed[0]) {
        m_formatsSubscribed[0] = true;
        auto& events = MediationSdk::Interstitial();
        Self self = this;
        m_interTokens[0] = events.OnAdHiddenEvent.Subscribe([self](const std::string&, const AdInfo&) {
            Relay(self, [](AdNetworkAppLovin& a) {
                // The placement is reported when the ad is hidden, so an ad that was loaded but
                // never shown is not counted. The next load comes last, after the hide callback.
                AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Interstitial);
                RaiseHide();
                a.RequestInterstitial();
            });
        });
        std::shared_ptr<Shared> shared = m_shared;
        // Decided on the kit's thread: exchange reads and disarms the retry in one step, so two
        // failures racing each other schedule one retry only.
        m_interTokens[1] = events.OnAdLoadFailedEvent.Subscribe([self, shared](const std::string&, const ErrorInfo&) {
            // If a load fails and its delayed retry fails too, the second exchange returns false
            // and the chain ends. Loading then resumes through HasInterstitial with doRequest, and
            // automatic retries only after an ad was found ready.
            if (!shared->reqInterstitialOnFail.exchange(false)) return;
            Relay(self, [](AdNetworkAppLovin& a) { a.Invoke(&AdNetworkAppLovin::RequestInterstitial, 2.0f); });
        });
        Revenue(self, events.OnAdRevenuePaidEvent, AdFormat::Interstitial, m_interTokens[2]);
        m_interTokens[3] = events.OnAdDisplayedEvent.Subscribe([](const std::string&, const AdInfo&) {});
    }
    RequestInterstitial();
}

void AdNetworkAppLovin::InitializeRewardedAds() {
    // Unlike the interstitial set-up this loads nothing; OnSdkInitialized schedules the first
    // request.
    if (m_formatsSubscribed[1]) return;
    m_formatsSubscribed[1] = true;
    auto& events = MediationSdk::Rewarded();
    Self self = this;
    m_rewardedTokens[0] = events.OnAdHiddenEvent.Subscribe([self](const std::string&, const AdInfo&) {
        Relay(self, [](AdNetworkAppLovin& a) {
            AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Rewarded);
            a.RequestRewardedAd();
        });
    });
    std::shared_ptr<Shared> shared = m_shared;
    // Same single retry as for interstitials, with its own flag, so failures of one format do not
    // use up the other's retry.
    m_rewardedTokens[1] = events.OnAdLoadFailedEvent.Subscribe([self, shared](const std::string&, const ErrorInfo&) {
        if (!shared->reqRewardedOnFail.exchange(false)) return;
        Relay(self, [](AdNetworkAppLovin& a) { a.Invoke(&AdNetworkAppLovin::RequestRewardedAd, 2.0f); });
    });
    Revenue(self, events.OnAdRevenuePaidEvent, AdFormat::Rewarded, m_rewardedTokens[2]);
    // The reward comes from its own event and not from the hidden one, so an ad closed without a
    // reward event only triggers the next load.
    m_rewardedTokens[3] =
        events.OnAdReceivedRewardEvent.Subscribe([self](const std::string&, const Reward&, const AdInfo&) {
            Relay(self, [](AdNetworkAppLovin&) {
                if (AdsManager* m = Manager()) m->InvokeReward();
            });
        });
}

void AdNetworkAppLovin::RequestInterstitial() { MediationSdk::LoadInterstitial(InterstitialID); }
void AdNetworkAppLovin::RequestRewardedAd() { MediationSdk::LoadRewardedAd(RewardedID); }
void AdNetworkAppLovin::RequestAppOpenAd() { MediationSdk::LoadAppOpenAd(AppopenID); }

bool AdNetworkAppLovin::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    if (MediationSdk::IsInterstitialReady(InterstitialID)) {
        // A ready ad shows that loading works again, so the next failure may schedule one retry.
        reqInterstitialOnFail = true;
        return true;
    }
    // The load finishes later, so the answer stays false for this call, whether or not a request
    // was made.
    if (doRequest) RequestInterstitial();
    return false;
}

bool AdNetworkAppLovin::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    if (MediationSdk::IsRewardedAdReady(RewardedID)) {
        reqRewardedOnFail = true;
        return true;
    }
    if (doRequest) RequestRewardedAd();
    return false;
}

void AdNetworkAppLovin::ShowInterstitial() {
    // Raised before the SDK is asked to show the ad; the hidden handler raises the matching hide
    // callback.
    if (AdsManager::OnFullScreenAdShown) AdsManager::OnFullScreenAdShown();
    MediationSdk::ShowInterstitial(InterstitialID);
}

// Raises no shown callback, in line with the rewarded hidden handler, which raises no hide
// callback.
void AdNetworkAppLovin::ShowRewardedAd() { MediationSdk::ShowRewardedAd(RewardedID); }

// ---- [5] App-open ----------------------------------------------------------------------

void AdNetworkAppLovin::InitializeAppOpenAd() {
    if (!m_formatsSubscribed[2]) {
        m_formatsSubscribed[2] = true;
        auto& events = MediationSdk::AppOpen();
        Self self = this;
        std::shared_ptr<Shared> shared = m_shared;
        // The token is stored before RequestAppOpenAd at the end of this method starts the load,
        // so the handler can find it when that load completes.
        m_shared->appOpenLoadedToken = events.OnAdLoadedEvent.Subscribe([self, shared](const std::string&, const AdInfo&) {
            // The exchange lets a single call pass even if two loads complete together; the others
            // return before they touch the token.
            if (!shared->showAppOpenOnLoad.exchange(false)) return;
            // Once an ad has been shown this way, no later load shows one by itself.
            MediationSdk::AppOpen().OnAdLoadedEvent.Unsubscribe(shared->appOpenLoadedToken.exchange(0));
            Relay(self, [](AdNetworkAppLovin& a) { a.ShowAppOpen(); });
        });
        m_appOpenTokens[0] = events.OnAdHiddenEvent.Subscribe([self](const std::string&, const AdInfo&) {
            Relay(self, [](AdNetworkAppLovin& a) {
                // The showing flag is lowered only after the callbacks, so a ShowAppOpen made from
                // one of them returns at once. Banners are resumed last, when the flag is already
                // down.
                if (AdsManager::OnAppOpenAdHide) AdsManager::OnAppOpenAdHide();
                RaiseHide();
                AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::AppOpen);
                a.RequestAppOpenAd();
                a.m_IsShowingAppOpenAd = false;
                if (AdsManager* m = Manager()) m->ResumeAllBanners();
            });
        });
        // Written directly on the kit's thread instead of being relayed, so ShowAppOpen sees the
        // ad as showing without waiting for the main-thread queue.
        m_appOpenTokens[1] = events.OnAdDisplayedEvent.Subscribe(
            [shared](const std::string&, const AdInfo&) { shared->showingAppOpen = true; });
        Revenue(self, events.OnAdRevenuePaidEvent, AdFormat::AppOpen, m_appOpenTokens[2]);
    }
    RequestAppOpenAd();
}

void AdNetworkAppLovin::ShowAppOpen() {
    // The priority test is the reverse of the one in the Admob adapter: this network shows
    // app-open ads only while the setting is off.
    if (!isInitialized || m_IsShowingAppOpenAd || AdsManager::RemoteSettings().SetAppOpenPriorityOnAdmob) return;
    // Without a ready ad the call only starts a load. Once the loaded handler has used up its
    // single automatic show, that ad waits for the next ShowAppOpen.
    if (!MediationSdk::IsAppOpenAdReady(AppopenID)) {
        RequestAppOpenAd();
        return;
    }
    if (AdsManager::OnFullScreenAdShown) AdsManager::OnFullScreenAdShown();
    // Banners are taken off before the ad covers the screen; the hidden handler brings them back
    // through ResumeAllBanners.
    if (AdsManager* m = Manager()) m->HideAllBanners();
    MediationSdk::ShowAppOpenAd(AppopenID);
}
