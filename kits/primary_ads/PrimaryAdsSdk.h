#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"

// The primary ad network's kit, as the desktop simulates it: banner and MREC views
// (BannerView.h), interstitial, rewarded and app-open ads (InterstitialAd.h, RewardedAd.h,
// AppOpenAd.h) and the application-state notifier (AppStateEventNotifier.h). Its behaviour
// (start-up latency, fill, load latency, show failures, paid values, how full-screen ads
// close) comes from the "primary" section of the services profile (PrimaryAdsProfile.h);
// its random draws from the profile's seed.
//
// Threads. Calls are made on the main thread. Every event of the kit (start-up completion,
// load completions, ad object events, rewards, application-state changes) arrives on the
// kit's own thread "PrimaryAds", at the start of a frame in engine real time, unless main-
// thread delivery is on (SetRaiseAdEventsOnMainThread, on by default): then the kit's relay
// object hands them to the main thread in its Update. An event for which the relay object is
// gone arrives on the kit's thread instead, so nothing is lost.
//
// When events stop. An ad object that is destroyed (Destroy, or its last owner let go)
// raises nothing more and a load still in flight for it is dropped. An ad that has closed or
// failed to show raises nothing more. Shutdown stops the thread: nothing is raised after it.
//
// Retries: none. A failed load stays failed until the game loads again; nothing is refreshed
// by itself.
//
// Journal: one line per event in "ads_primary.jsonl" in the data folder (init, ready, load,
// loaded, load_failed, show, show_failed, impression, paid, closed, reward, banner_show,
// banner_hide, banner_destroy), with "format" and "unit" on ad lines, "extras" on load
// lines, "micros", "currency" and "precision" on paid lines.
namespace PrimaryAds {

// Test units the network publishes: they always fill and their ads say "Test Ad".
enum class TestUnit { Banner, Interstitial, Rewarded, AppOpen, Native };

class PrimaryAdsSdk {
public:
    static constexpr const char* kJournal = "ads_primary.jsonl";

    // Whether the app is paused while a full-screen ad is up. Only the other mobile
    // operating system honours it; the stand-in phone records it (journalled at start-up)
    // and, as a phone of its kind does, sends the app to the background under every
    // full-screen ad either way.
    static void SetPauseAppOnBackground(bool pause);
    static bool PauseAppOnBackground();

    // Applies to every request made from then on; journalled on load lines as "under_age".
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration GetRequestConfiguration();

    // On: events go through the relay object to the main thread. Off: they arrive on the
    // kit's thread. Read when each event is raised.
    static void SetRaiseAdEventsOnMainThread(bool onMainThread);
    static bool RaiseAdEventsOnMainThread();

    // Main thread. Starts the kit: reads the profile, starts its thread and the
    // application-state notifier, creates the relay object "PrimaryAdsMainThreadRelay" (it
    // survives scene loads) and completes after the profile's start-up latency with
    // `onComplete` (on the kit's thread, see above). A second call only adds its callback,
    // run at once when the start-up is over. With the profile's "init_fails" the status says
    // so and every later load fails with InternalError.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static bool IsInitialized();

    // The relay object made by Initialize; empty before, and once it has been destroyed.
    static Engine::Handle<Engine::GameObject> MainThreadEventRelay();

    // The published test unit ids (one for banners and MRECs, one per other format).
    static const char* TestAdUnitId(TestUnit unit);
    static bool IsTestAdUnit(const std::string& unitId);

    // Stops the thread (events pending are dropped), forgets every ad, setting and
    // subscription: the state of a fresh process. For tests and the end of the program.
    static void Shutdown();
};

}  // namespace PrimaryAds
