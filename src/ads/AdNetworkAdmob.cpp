// AdNetworkAdmob: [1] relaying, [2] start-up, [3] banner, [4] MREC, [5] interstitial and
// rewarded, [6] app-open.
#include "src/ads/AdNetworkAdmob.h"

#include <utility>

#include "kits/analytics/GameAnalyticsService.h"
#include "kits/primary_ads/AppStateEventNotifier.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "src/ads/AdConstants.h"
#include "src/ads/AdNetwork.h"
#include "src/ads/AdsLog.h"
#include "src/ads/AdsManager.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/consent/AdmobConsentController.h"
#include "src/platform/ThreadDispatcher.h"
#include "src/remote_config/AdsRemoteSettings.h"

using namespace PrimaryAds;

// ---- [1] Relaying ----------------------------------------------------------------------

// What the kit's thread may touch: it outlives the adapter, since a handler may already be
// running when the adapter goes.
struct AdNetworkAdmob::Shared {
    // Set to true by the opened handler on the kit's thread and put back to false by
    // DestroyAppOpen; ShowAppOpen refuses to start a second ad while it is true.
    std::atomic<bool> showingAppOpen{false};
};

namespace {

using Self = Engine::Handle<AdNetworkAdmob>;

// Any thread: hands `work` to the main thread, where it runs only if the adapter still exists.
template <class Work>
void Relay(const Self& self, Work work) {
    // The handle is resolved inside the queued work, not here, because the adapter may go between
    // the two moments. The closure is mutable so that work carrying a loaded ad can move it out
    // when it runs.
    ThreadDispatcher::Enqueue([self, work = std::move(work)]() mutable {
        if (AdNetworkAdmob* adapter = self.Get()) work(*adapter);
    });
}

// Looked up anew at each use and tested for null by the callers, since queued work may run when no
// manager exists.
AdsManager* Manager() { return AdsManager::Instance.Get(); }

void RaiseShown() {
    if (AdsManager::OnFullScreenAdShown) AdsManager::OnFullScreenAdShown();
}
void RaiseHide() {
    if (AdsManager::OnFullScreenAdHide) AdsManager::OnFullScreenAdHide();
}

// Paid and impression events of an ad or view, reported on the main thread with the unit id
// the adapter holds for the format at that moment.
template <class Source>
void SubscribeReports(const Self& self, Source& source, AdFormat format, std::string AdNetworkAdmob::*unit) {
    // The value is captured by copy because the work runs after this handler has returned. `unit`
    // is a pointer to member, so the id string is read from the adapter only when the work runs.
    source.OnAdPaid.Subscribe([self, format, unit](const AdValue& value) {
        Relay(self, [value, format, unit](AdNetworkAdmob& a) {
            AnalyticsManager::ReportRevenue_Admob(&value, format, a.*unit);
        });
    });
    // The work does not use the adapter, yet it still goes through Relay, so an impression that
    // reaches the main thread after the adapter is gone is not reported.
    source.OnAdImpressionRecorded.Subscribe([self, format] {
        Relay(self, [format](AdNetworkAdmob&) { AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, format); });
    });
}

}  // namespace

AdNetworkAdmob::AdNetworkAdmob()
    : m_shared(std::make_shared<Shared>()), m_IsShowingAppOpenAd(m_shared->showingAppOpen) {}
AdNetworkAdmob::~AdNetworkAdmob() = default;

void AdNetworkAdmob::OnDestroy() {
    AppStateEventNotifier::AppStateChanged().Unsubscribe(m_appStateToken);
    // Zero means "not subscribed", which is what Initialize tests before it subscribes.
    m_appStateToken = 0;
    // Destroyed ads and views raise nothing more; anything already handed over finds this
    // adapter gone and is dropped.
    bannerView.reset();
    mrecView.reset();
    // Full-screen ads are held by shared pointers, so each is ended explicitly instead of relying
    // on this adapter holding the last reference.
    if (interstitialAd) interstitialAd->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
    if (appOpenAd) appOpenAd->Destroy();
}

// ---- [2] Start-up ----------------------------------------------------------------------

void AdNetworkAdmob::Initialize() {
    AdsLog::Info("Initializing Admob...");
    PrimaryAdsSdk::SetPauseAppOnBackground(true);
    AdsManager* manager = Manager();
    // Without a manager the app counts as not for families, and the under-age tag is then set to
    // False.
    const bool family = manager && manager->IsForFamily;
    RequestConfiguration configuration;
    configuration.tagForUnderAgeOfConsent = family ? TagForUnderAgeOfConsent::True : TagForUnderAgeOfConsent::False;
    PrimaryAdsSdk::SetRequestConfiguration(configuration);
    // From here on handlers must expect the kit's own thread, which is why they go through Relay
    // before touching the adapter.
    PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(false);
    Self self = this;
    // Completion is relayed as well, so the first loads start from the main thread. Until then
    // isInitialized stays false, and the has-queries and show calls that test it do nothing but
    // record the banner wish.
    PrimaryAdsSdk::Initialize([self](const InitializationStatus&) {
        Relay(self, [](AdNetworkAdmob& a) { a.HandleInitCompleteAction(); });
    });
    // The handler touches no object on the kit's thread: the manager is found again on the
    // main thread.
    if (m_appStateToken == 0)
        m_appStateToken = AppStateEventNotifier::AppStateChanged().Subscribe(
            [](AppState state) { AdsManager::OnAppStateChanged(state); });
    if (Engine::GameObject* relay = PrimaryAdsSdk::MainThreadEventRelay().Get()) Engine::Object::Destroy(relay);
}

// AssignIDs has to come before the requests: each of them returns at once while its unit id is
// empty, and nothing here would repeat it.
void AdNetworkAdmob::HandleInitCompleteAction() {
    isInitialized = true;
    AssignIDs();
    RequestRewardedAd();
    RequestMREC();
    RequestInterstitial();
    // Catches up on a ShowBanner made during start-up. That call could only set BannerStatus and
    // return, so the view it asked for is created here.
    if (BannerStatus) RequestBanner();
    AdsManager* manager = Manager();
    if (!(manager && manager->IsForFamily)) RequestAppOpenAd();
}

// A format without a test id gets an empty string, which makes its request method return early.
// With no manager the ids keep whatever they held.
void AdNetworkAdmob::AssignIDs() {
    AdsManager* manager = Manager();
    if (manager && manager->TestAds) {
        bannerAdUnit = AdConstants::GetAdmobTestID(AdFormat::Banner).value_or("");
        mrecAdUnit = AdConstants::GetAdmobTestID(AdFormat::MREC).value_or("");
        interAdUnitId = AdConstants::GetAdmobTestID(AdFormat::Interstitial).value_or("");
        rewardAdUnitId = AdConstants::GetAdmobTestID(AdFormat::Rewarded).value_or("");
        appopenAdUnit = AdConstants::GetAdmobTestID(AdFormat::AppOpen).value_or("");
    } else if (manager) {
        bannerAdUnit = manager->BannerID;
        mrecAdUnit = manager->MrecID;
        interAdUnitId = manager->InterstitialID;
        rewardAdUnitId = manager->RewardedID;
        appopenAdUnit = manager->AppOpenID;
    }
}

AdRequest AdNetworkAdmob::CreateAdRequest() const {
    AdRequest request;
    // Personalized consent gives "0", otherwise "1". The consent state is read for each request,
    // so a change takes effect with the next load and not for ads already loaded.
    request.AddExtra("npa", AdmobConsentController::isPersonalized() ? "0" : "1");
    return request;
}

// ---- [3] Banner ------------------------------------------------------------------------

void AdNetworkAdmob::RequestBanner() {
    // bannerCreated stops repeated calls from replacing a view that is still loading or already
    // showing; DestroyBanner clears it and so allows a new one.
    if (bannerAdUnit.empty() || bannerCreated) return;
    AdsManager* manager = Manager();
    const bool half = manager && manager->BannerSize == AdsManager::BannerWidth::Half;
    // Half fixes the width at 320; any other setting, or no manager, takes the full width.
    const AdSize size = AdSize::AnchoredAdaptive(half ? 320 : AdSize::FullWidth);
    const AdPosition position = manager ? manager->BannerPos : AdPosition::Bottom;
    bannerView.reset();
    bannerView = std::make_unique<BannerView>(bannerAdUnit, size, position);
    // Each view gets its own number, which its handlers carry by value. If the first view has 1
    // and is replaced by a second with 2, a late event still carrying 1 no longer matches in
    // OnBannerLoaded or OnBannerFailed.
    const uint64_t generation = ++m_bannerGeneration;
    Analytics::GameAnalyticsService::SubscribeAdMobImpressions(bannerAdUnit, *bannerView);
    Self self = this;
    bannerView->OnBannerAdLoaded.Subscribe([self, generation] {
        Relay(self, [generation](AdNetworkAdmob& a) { a.OnBannerLoaded(generation); });
    });
    bannerView->OnBannerAdLoadFailed.Subscribe([self, generation](const LoadAdError&) {
        Relay(self, [generation](AdNetworkAdmob& a) { a.OnBannerFailed(generation); });
    });
    SubscribeReports(self, *bannerView, AdFormat::Banner, &AdNetworkAdmob::bannerAdUnit);
    // The load starts only after the handlers are attached, so neither its success nor its failure
    // can be missed.
    bannerView->LoadAd(CreateAdRequest());
    bannerCreated = true;
}

void AdNetworkAdmob::OnBannerLoaded(uint64_t view) {
    if (view != m_bannerGeneration) return;
    // The banner may have been hidden, or never asked for, while it was loading. A new view is not
    // kept hidden by itself, so it is hidden here when BannerStatus is false.
    if (!BannerStatus && bannerView && bannerCreated) bannerView->Hide();
    bannerLoaded = true;
    if (AdsManager* manager = Manager(); manager && manager->OnAdmobBannerLoaded) manager->OnAdmobBannerLoaded();
}

void AdNetworkAdmob::OnBannerFailed(uint64_t view) {
    if (view != m_bannerGeneration) return;
    // The view is torn down before the manager's callback runs, so a callback that asks for a
    // banner again finds bannerCreated false and can start a fresh load.
    DestroyBanner();
    bannerLoaded = false;
    if (AdsManager* manager = Manager(); manager && manager->OnAdmobBannerFailed) manager->OnAdmobBannerFailed();
}

void AdNetworkAdmob::ShowBanner() {
    // The wish is recorded before the start-up check so that HandleInitCompleteAction can honour
    // it later.
    BannerStatus = true;
    if (!isInitialized) return;
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

// The call that starts a load still answers false; a later call answers true once OnBannerLoaded
// has run. Polling is harmless, because bannerCreated keeps further calls from requesting again.
bool AdNetworkAdmob::HasBanner() {
    if (bannerCreated) return bannerLoaded;
    if (isInitialized) RequestBanner();
    return false;
}

// The view is kept, so showing it again needs no new load. Clearing BannerStatus also covers a
// load in flight: OnBannerLoaded then hides the view when its content arrives.
void AdNetworkAdmob::HideBanner() {
    if (bannerView && bannerCreated) bannerView->Hide();
    BannerStatus = false;
}

void AdNetworkAdmob::DestroyBanner() {
    bannerLoaded = false;
    // With no created banner this returns before BannerStatus is touched, so a wish recorded
    // during start-up survives the call.
    if (!bannerCreated) return;
    bannerCreated = false;
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    BannerStatus = false;
}

// ---- [4] MREC --------------------------------------------------------------------------

void AdNetworkAdmob::RequestMREC() {
    if (mrecAdUnit.empty()) return;
    AdsManager* manager = Manager();
    const AdPosition position = manager ? manager->MrecPos : AdPosition::BottomLeft;
    // Unlike the banner there is no "created" guard: each call replaces the current view and
    // raises the generation, so callers such as ShowMREC test mrecView first.
    mrecView.reset();
    mrecView = std::make_unique<BannerView>(mrecAdUnit, AdSize::MediumRectangle(), position);
    const uint64_t generation = ++m_mrecGeneration;
    Analytics::GameAnalyticsService::SubscribeAdMobImpressions(mrecAdUnit, *mrecView);
    Self self = this;
    mrecView->OnBannerAdLoadFailed.Subscribe([self, generation](const LoadAdError&) {
        Relay(self, [generation](AdNetworkAdmob& a) { a.OnMrecFailed(generation); });
    });
    mrecView->OnBannerAdLoaded.Subscribe([self, generation] {
        Relay(self, [generation](AdNetworkAdmob& a) { a.OnMrecLoaded(generation); });
    });
    SubscribeReports(self, *mrecView, AdFormat::MREC, &AdNetworkAdmob::mrecAdUnit);
    mrecView->LoadAd(CreateAdRequest());
}

void AdNetworkAdmob::OnMrecLoaded(uint64_t view) {
    if (view != m_mrecGeneration) return;
    AdsManager* manager = Manager();
    // Whether an MREC is wanted is kept by the manager in MrecStatus, not in this adapter. Without
    // a manager it counts as not wanted and stays hidden.
    if (!(manager && manager->MrecStatus) && mrecView) mrecView->Hide();
}

void AdNetworkAdmob::OnMrecFailed(uint64_t view) {
    if (view != m_mrecGeneration) return;
    if (AdsManager* manager = Manager())
        manager->DestroyMREC();
    else
        DestroyMREC();
}

// No wish is recorded here. When this call has to create the view, OnMrecLoaded decides from the
// manager's MrecStatus whether it stays visible.
void AdNetworkAdmob::ShowMREC() {
    if (!isInitialized) return;
    if (mrecView)
        mrecView->Show();
    else
        RequestMREC();
}

void AdNetworkAdmob::HideMREC() {
    if (mrecView) mrecView->Hide();
}

void AdNetworkAdmob::DestroyMREC() {
    if (!mrecView) return;
    mrecView->Destroy();
    mrecView.reset();
}

// ---- [5] Interstitial and rewarded -----------------------------------------------------

void AdNetworkAdmob::RequestInterstitial() {
    if (interAdUnitId.empty()) return;
    // The field keeps the destroyed ad until a new one arrives; it can no longer be shown.
    if (interstitialAd) interstitialAd->Destroy();
    Self self = this;
    InterstitialAd::Load(interAdUnitId, CreateAdRequest(),
                         [self](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
                             if (error || !ad) return;  // no retry timer: the next trigger loads again
                             // The ad is moved into the queued work, which owns it until the
                             // adapter takes it over. If the adapter is gone by then, that
                             // reference is released together with the work.
                             Relay(self, [ad = std::move(ad)](AdNetworkAdmob& a) mutable {
                                 a.OnInterstitialLoaded(std::move(ad));
                             });
                         });
}

// Handlers belong to one ad object, so every newly loaded ad has to be subscribed again here
// before it can be shown.
void AdNetworkAdmob::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad) {
    interstitialAd = std::move(ad);
    Self self = this;
    SubscribeReports(self, *interstitialAd, AdFormat::Interstitial, &AdNetworkAdmob::interAdUnitId);
    interstitialAd->OnAdFullScreenContentClosed.Subscribe([self] {
        Relay(self, [](AdNetworkAdmob& a) {
            // The replacement is requested as soon as the ad closes, ahead of the hide callback.
            // The request also destroys the ad that was just closed.
            a.RequestInterstitial();
            RaiseHide();
        });
    });
    Analytics::GameAnalyticsService::SubscribeAdMobImpressions(interAdUnitId, *interstitialAd);
}

void AdNetworkAdmob::RequestRewardedAd() {
    if (rewardAdUnitId.empty()) return;
    if (rewardedAd) rewardedAd->Destroy();
    Self self = this;
    RewardedAd::Load(rewardAdUnitId, CreateAdRequest(),
                     [self](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
                         if (error || !ad) return;
                         Relay(self, [ad = std::move(ad)](AdNetworkAdmob& a) mutable {
                             a.OnRewardedLoaded(std::move(ad));
                         });
                     });
}

void AdNetworkAdmob::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad) {
    rewardedAd = std::move(ad);
    Self self = this;
    SubscribeReports(self, *rewardedAd, AdFormat::Rewarded, &AdNetworkAdmob::rewardAdUnitId);
    // Closing only loads the next ad. ShowRewardedAd raises no shown callback, so no hide callback
    // is raised here either.
    rewardedAd->OnAdFullScreenContentClosed.Subscribe([self] {
        Relay(self, [](AdNetworkAdmob& a) { a.RequestRewardedAd(); });
    });
    Analytics::GameAnalyticsService::SubscribeAdMobImpressions(rewardAdUnitId, *rewardedAd);
}

bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    // A non-null pointer is not enough, because the field can still hold an ad that
    // RequestInterstitial has destroyed; CanShowAd tells the two apart.
    if (interstitialAd && interstitialAd->CanShowAd()) return true;
    if (doRequest) RequestInterstitial();
    return false;
}

bool AdNetworkAdmob::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    if (rewardedAd && rewardedAd->CanShowAd()) return true;
    if (doRequest) RequestRewardedAd();
    return false;
}

void AdNetworkAdmob::ShowInterstitial() {
    // Raised before the ad takes the screen; its counterpart, the hide callback, comes from the
    // closed handler set in OnInterstitialLoaded.
    RaiseShown();
    if (interstitialAd) interstitialAd->Show();
}

void AdNetworkAdmob::ShowRewardedAd() {
    if (!rewardedAd) return;
    Self self = this;
    // The reward is granted from this callback and not from the closed event, so closing the ad
    // alone gives nothing. The manager is looked up when the work runs.
    rewardedAd->Show([self](Reward) {
        Relay(self, [](AdNetworkAdmob&) {
            if (AdsManager* manager = Manager()) manager->InvokeReward();
        });
    });
}

// ---- [6] App-open ----------------------------------------------------------------------

void AdNetworkAdmob::RequestAppOpenAd() {
    if (appopenAdUnit.empty()) return;
    // Set only after the empty-id check, so a switched-off format never looks as if it were
    // loading. OnAppOpenLoaded clears it.
    LoadingAppOpen = true;
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    Self self = this;
    AppOpenAd::Load(appopenAdUnit, CreateAdRequest(),
                    [self](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
                        // Failures are relayed too, as a null ad, unlike the interstitial and
                        // rewarded loads: LoadingAppOpen has to be cleared in either case, or
                        // ShowAppOpen would never request again.
                        if (error) ad.reset();
                        Relay(self, [ad = std::move(ad)](AdNetworkAdmob& a) mutable { a.OnAppOpenLoaded(std::move(ad)); });
                    });
}

void AdNetworkAdmob::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad) {
    LoadingAppOpen = false;
    if (!ad) {
        DestroyAppOpen();
        return;
    }
    appOpenAd = std::move(ad);
    Self self = this;
    std::shared_ptr<Shared> shared = m_shared;
    // Opened is the one event handled on the kit's thread: the flag is atomic and shared.
    appOpenAd->OnAdFullScreenContentOpened.Subscribe([shared] { shared->showingAppOpen = true; });
    appOpenAd->OnAdFullScreenContentClosed.Subscribe([self] {
        Relay(self, [](AdNetworkAdmob& a) {
            // The showing flag is still up while these callbacks run, so a ShowAppOpen made from
            // one of them returns at once. DestroyAppOpen lowers it before the next ad is
            // requested.
            if (AdsManager::OnAppOpenAdHide) AdsManager::OnAppOpenAdHide();
            RaiseHide();
            a.DestroyAppOpen();
            a.RequestAppOpenAd();
            if (AdsManager* manager = Manager()) manager->ResumeAllBanners();
        });
    });
    SubscribeReports(self, *appOpenAd, AdFormat::AppOpen, &AdNetworkAdmob::appopenAdUnit);
    appOpenAd->OnAdFullScreenContentFailed.Subscribe([self](const AdError&) {
        // Dropping the ad and the flag lets the next ShowAppOpen start a new load instead of
        // trying the failed ad again.
        Relay(self, [](AdNetworkAdmob& a) { a.DestroyAppOpen(); });
    });
    if (ShowAppOpenOnLoad) {
        // Cleared before showing, so it works once: the first loaded ad is shown by itself, and
        // the one loaded after it closes is held until ShowAppOpen, unless the switch is set
        // again.
        ShowAppOpenOnLoad = false;
        ShowAppOpen();
    }
}

void AdNetworkAdmob::ShowAppOpen() {
    // The AppLovin adapter tests the same remote setting the other way round, so for a given value
    // only one of the two networks can show an app-open ad.
    if (!isInitialized || m_IsShowingAppOpenAd || !AdsManager::RemoteSettings().SetAppOpenPriorityOnAdmob) return;
    if (appOpenAd) {
        RaiseShown();
        // Banners are hidden before the ad opens; the closed handler resumes them.
        if (AdsManager* manager = Manager()) manager->HideAllBanners();
        appOpenAd->Show();
    } else if (!LoadingAppOpen) {
        RequestAppOpenAd();
    }
}

void AdNetworkAdmob::DestroyAppOpen() {
    // Cleared even when no ad is held, so every path through here leaves the adapter ready to show
    // again.
    m_shared->showingAppOpen = false;
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
}
