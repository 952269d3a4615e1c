/*
 * Simulates a mediation network: it auctions ad requests among the profile's demand sources, shows
 * banners and full-screen ads through AdScreen, and journals what happens. A load settles its
 * auction at once under the kit lock, then posts the outcome to the kit's thread, which delivers
 * it after the drawn latency. Posted tasks check again that their banner or unit still wants the
 * result, since it may have been destroyed, reloaded or cleared meanwhile. Delivery tasks raise
 * events after releasing the lock. InitializeSdk creates the thread, so it comes before loads and
 * shows; Shutdown joins it before clearing the state.
 */
#include "kits/mediation_ads/MediationSdk.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/ad_screen/Viewability.h"
#include "kits/mediation_ads/MediationProfile.h"
#include "kits/native/PVMonetization.h"
#include "kits/services/Journal.h"
#include "kits/services/SdkThread.h"
#include "kits/services/ServicesProfile.h"

// [1] the kit's state   [2] auctions and journal lines   [3] start-up   [4] banners
// [5] full-screen ads   [6] events and shutdown

namespace MediationAds {

namespace {

using AdKit::Format;
using Fields = Services::Journal::Fields;

constexpr uint64_t kSeedSalt = 0x4D45444941544Eull;  // this kit's own random stream
// Goes into the look of a full-screen ad and into DismissFullScreen at shutdown; both must use the
// same name.
constexpr const char* kNetworkName = "Mediation network";
// A banner's ad counts its impression once it has been on screen this long without a break,
// with the app in the foreground (not behind a full-screen ad).
constexpr double kViewableSeconds = 1.0;

// ------------------------------------------------------------------------ [1] the state

struct Banner {
    // Set before the banner is shared and not changed afterwards, so posted tasks read it without
    // the lock.
    std::string unit;
    BannerPosition position = BannerPosition::BottomCenter;
    int slot = 0;
    // Posted tasks hold their own shared_ptr, so a banner can outlive its map entry; this flag
    // tells them to give up.
    bool destroyed = false;
    bool visible = false;  // a new banner stays hidden until shown
    bool loaded = false;
    bool loading = false;
    bool autoRefresh = false;
    bool adaptive = false;
    // Set once the current ad has been counted and reset when a new ad fills, which limits an ad
    // to one impression however often it is hidden and shown.
    bool impressionDone = false;
    uint64_t screenSeq = 0;  // bumped whenever the banner comes on or goes off screen
    bool testAd = false;
    float widthDp = -1;  // -1: the screen's width
    Engine::Color background = Engine::Color::Black();
    // Raised by each load. A task that captured an older number knows that a newer load has
    // replaced it.
    uint64_t loadSeq = 0;
    AdInfo info;
};

// A unit goes from loading to ready to showing. A new load is allowed while an ad shows, so
// `ready` and `showing` can both be true; the unit then holds the next ad, which cannot be shown
// until the present one closes.
struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
    bool showing = false;
    bool testAd = false;
    AdInfo info;
};

// Full-screen units by (format, unit id), found without copying the id: the ready queries
// are asked every frame and must not allocate.
using UnitLookup = std::pair<int, std::string_view>;
// `is_transparent` lets find() take a UnitLookup directly. Both key types are compared by format
// first and then by the id's text, so the lookup order agrees with the stored order.
struct UnitLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
    }
};

// Posted tasks take `mutex`, so it must not be held while the thread is joined. Where both locks
// are needed, `mutex` is taken first and `threadMutex` inside Post.
struct Kit {
    std::mutex mutex;  // guards everything but the thread
    MediationProfile profile;
    std::mt19937_64 rng;
    bool started = false;
    // Means that start-up has ended, well or badly; `initOk` holds the result. Requests need both.
    bool ready = false;
    bool initOk = false;
    bool testMode = false;
    std::vector<std::string> testDevices;
    bool verbose = false;
    bool ageRestricted = false;
    bool hasConsent = false;
    std::string sdkKey;
    std::map<std::string, std::shared_ptr<Banner>> banners;
    std::map<std::pair<int, std::string>, FullScreenUnit, UnitLess> units;  // (format, unit)
    // Numbers the creative identifiers; Shutdown sets it back to 0.
    uint64_t creatives = 0;

    std::mutex threadMutex;
    std::shared_ptr<Services::SdkThread> thread;
};

// Built on first use, which also fixes its place in the exit order that StopThreadAtExitOnce
// relies on.
Kit& K() {
    static Kit k;
    return k;
}

// May be called with the kit lock held, as it takes a different one. The local copy keeps the
// thread object alive during the call. With no thread, before InitializeSdk or after Shutdown, the
// task is dropped.
void Post(double delay, std::function<void()> task) {
    std::shared_ptr<Services::SdkThread> thread;
    {
        std::lock_guard lock(K().threadMutex);
        thread = K().thread;
    }
    if (thread) thread->Post(delay, std::move(task));
}

// At exit the kit's thread stops before the kit's state goes away, so no task of it can run
// on a destroyed state when the program ends without a Shutdown.
void StopThreadAtExit() {
    // Declared outside the locked block so that the thread is released after `threadMutex` is
    // free. A task that is still running may call Post, and would block forever if the lock were
    // held during the join.
    std::shared_ptr<Services::SdkThread> thread;
    {
        std::lock_guard lock(K().threadMutex);
        thread.swap(K().thread);
    }
}

void StopThreadAtExitOnce() {
    // The static's initialiser registers the handler once, even if the SDK is started again. K()
    // has been built by then, and exit handlers run in reverse order, so the thread stops before
    // the kit is destroyed.
    static const bool registered = (std::atexit(StopThreadAtExit), true);
    (void)registered;
}

// Takes the kit lock itself, so code that already holds the lock reads the flag directly instead.
bool Verbose() {
    std::lock_guard lock(K().mutex);
    return K().verbose;
}

// Any lock or none: the verbose flag is read under the caller's lock when it holds it.
void WriteLine(const Fields& fields, bool verbose) {
    Services::Journal::Write(MediationSdk::kJournal, fields);
    if (verbose) Engine::Debug::Log("MediationAds: " + fields.dump());
}

// The short code stored in AdInfo. Journal lines use AdKit::FormatName instead, so the two
// spellings differ.
const char* FormatCode(Format f) {
    switch (f) {
        case Format::Banner: return "BANNER";
        case Format::Interstitial: return "INTER";
        case Format::Rewarded: return "REWARDED";
        case Format::AppOpen: return "APPOPEN";
        default: return "MREC";
    }
}

// The base of the ad lines; InfoLine adds the source, PaidLine the money, and ErrorLine the code
// and message.
Fields AdLine(const char* event, Format format, const std::string& unit) {
    Fields f;
    f["event"] = event;
    f["format"] = AdKit::FormatName(format);
    f["unit"] = unit;
    return f;
}

Fields InfoLine(const char* event, Format format, const AdInfo& info) {
    Fields f = AdLine(event, format, info.AdUnitIdentifier);
    f["source"] = info.NetworkName;
    return f;
}

Fields PaidLine(Format format, const AdInfo& info) {
    Fields f = InfoLine("paid", format, info);
    // Rounded rather than cut, because the product may fall just under a whole number: a revenue
    // of 0.012 must give 12000 micros, not 11999.
    f["micros"] = int64_t(std::llround(info.Revenue * 1e6));
    f["currency"] = "USD";
    f["revenue"] = info.Revenue;
    f["precision"] = info.RevenuePrecision;
    return f;
}

Fields ErrorLine(const char* event, Format format, const std::string& unit, const ErrorInfo& e) {
    Fields f = AdLine(event, format, unit);
    f["code"] = e.Code;
    f["message"] = e.Message;
    return f;
}

// ------------------------------------------------------------ [2] auctions and journal

struct Auction {
    // False by default, so an early return from RunAuction counts as a failed load and needs just
    // `error` filled in.
    bool filled = false;
    ErrorInfo error;
    double latency = 0;
    AdInfo info;
    bool testAd = false;
};

// Asks every demand source of the format; the highest bid wins. Journals the load line.
// Kit lock held.
Auction RunAuction(Format format, const std::string& unit) {
    // Failures before the latency draw are answered with a delay of 0; a missing network and "No
    // Fill" take as long as a filled auction.
    Kit& k = K();
    Auction a;
    // Without consent, or for an age-restricted user, the request still goes out but its bids are
    // scaled down below.
    const bool personalized = k.hasConsent && !k.ageRestricted;
    Fields line = AdLine("load", format, unit);
    line["personalized"] = personalized;
    line["age_restricted"] = k.ageRestricted;
    if (k.testMode) line["test"] = true;
    WriteLine(line, k.verbose);

    if (!k.ready || !k.initOk) {
        // `ready` tells the two cases apart: start-up still pending, or finished with a failure.
        a.error = {-5603, k.ready ? "The SDK failed to initialize." : "The SDK is not initialized.", ""};
        return a;
    }
    if (unit.empty()) {
        a.error = {-5603, "No ad unit id.", ""};
        return a;
    }
    const MediationFormatProfile& fp = k.profile.Of(format);
    // Drawn before the network check so that an offline request also fails after a realistic wait.
    a.latency = fp.latency.Draw(k.rng);
    if (Engine::Application::internetReachability() == Engine::NetworkReachability::NotReachable) {
        a.error = {-1009, "No network connection.", ""};
        return a;
    }
    std::uniform_real_distribution<double> unit01(0, 1);
    const DemandSource* winner = nullptr;
    // Below the lowest possible price, so a bid of 0 can still win when it is the only one.
    double best = -1;
    int bids = 0;
    for (const DemandSource& s : k.profile.sources) {
        if (!s.Serves(format)) continue;
        // The draw lies in [0, 1), so a fill of 0 makes a source never bid and a fill of 1 makes
        // it bid each time.
        if (unit01(k.rng) >= s.fill) continue;
        // With the default scales, a bid of 10 on a Rewarded becomes 15, and 9 when it may not be
        // personalised (15 x 0.6).
        double price = s.price.Draw(k.rng) * fp.priceScale;
        if (!personalized) price *= k.profile.nonPersonalizedPriceScale;
        ++bids;
        // The strict comparison gives a tie to the source listed first.
        if (price > best) {
            best = price;
            winner = &s;
        }
    }
    if (!winner) {
        a.error = {204, "No Fill", "no demand source bid"};
        return a;
    }
    a.filled = true;
    a.testAd = k.testMode;
    a.info.AdUnitIdentifier = unit;
    a.info.AdFormat = FormatCode(format);
    a.info.NetworkName = winner->name;
    a.info.NetworkPlacement = winner->name + "/" + AdKit::FormatName(format);
    a.info.CreativeIdentifier = (k.testMode ? "test-" : "cr-") + std::to_string(++k.creatives);
    // Bids are per thousand impressions and revenue is for one: a winning 12 dollars gives 0.012.
    a.info.Revenue = best / 1000.0;
    a.info.RevenuePrecision = "exact";
    (void)bids;
    return a;
}

// Journals the outcome of a load; the price is turned back into dollars per thousand. Takes no
// lock, so the caller passes `verbose` as read earlier.
void CompleteLoadLine(Format format, const std::string& unit, const Auction& a, bool verbose) {
    if (a.filled) {
        Fields f = InfoLine("loaded", format, a.info);
        f["price"] = a.info.Revenue * 1000.0;
        WriteLine(f, verbose);
    } else {
        WriteLine(ErrorLine("load_failed", format, unit, a.error), verbose);
    }
}

// ------------------------------------------------------------------------ [4] banners

Engine::Vector2 AnchorOf(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopLeft: return {0, 1};
        case BannerPosition::TopCenter: return {0.5f, 1};
        case BannerPosition::TopRight: return {1, 1};
        case BannerPosition::Centered: return {0.5f, 0.5f};
        case BannerPosition::CenterLeft: return {0, 0.5f};
        case BannerPosition::CenterRight: return {1, 0.5f};
        case BannerPosition::BottomLeft: return {0, 0};
        case BannerPosition::BottomCenter: return {0.5f, 0};
        case BannerPosition::BottomRight: return {1, 0};
    }
    return {0.5f, 0};
}

// Builds the whole look from the banner's state, so callers can change one field and send the
// result to UpdateSlot.
AdKit::AdScreen::SlotLook LookOf(const Banner& b) {
    AdKit::AdScreen::SlotLook look;
    look.visible = !b.destroyed && b.visible && b.loaded;
    look.anchor = AnchorOf(b.position);
    const float density = AdKit::AdScreen::Density();
    // Uses the shorter side, so turning the device does not change the width: 1080 x 1920 pixels
    // at density 3 gives 360 in both orientations.
    const float screenDp = float(std::min(Engine::Screen::width(), Engine::Screen::height())) / density;
    look.widthDp = b.widthDp > 0 ? b.widthDp : screenDp;
    // An adaptive banner is 15 percent of its width high, held between 50 and 90: width 360 gives
    // 54, 320 gives 48 and so 50, 728 gives 109 and so 90.
    look.heightDp = b.adaptive ? std::clamp(std::round(look.widthDp * 0.15f), 50.0f, 90.0f) : 50.0f;
    look.fullWidthBackground = true;
    look.background = b.background;
    look.card = {1.0f, 0.93f, 0.82f, 1};
    look.title = std::string(b.testAd ? "Test Ad  ·  " : "") + "Mediation network  ·  Banner";
    look.detail = b.info.NetworkName + "  ·  " + b.unit;
    return look;
}

void StartBannerLoad(const std::shared_ptr<Banner>& b);

// After a load ends: the next refresh, when the banner refreshes itself (kit lock held).
void ScheduleRefresh(const std::shared_ptr<Banner>& b) {
    // While a load is running nothing is scheduled here; that load's own task calls this when it
    // ends.
    if (b->destroyed || !b->autoRefresh || b->loading) return;
    const uint64_t seq = b->loadSeq;
    Post(K().profile.bannerRefresh, [b, seq] {
        std::lock_guard lock(K().mutex);
        // Switching refresh off and on can leave two timers waiting. The first to fire starts a
        // load and raises `loadSeq`, and the second then finds its number out of date and stops.
        if (b->destroyed || b->loadSeq != seq || b->loading || !b->autoRefresh) return;
        StartBannerLoad(b);
    });
}

// `loaded` is part of the test, so a banner told to show before its ad arrives does not count as
// on screen yet.
bool OnScreen(const Banner& b) { return !b.destroyed && b.visible && b.loaded; }

// Applies a change of the banner's state to the screen, and starts the viewability clock
// when a fresh ad has come on screen (kit lock held). `wasOnScreen` is OnScreen before.
void Refresh(const std::shared_ptr<Banner>& b, bool wasOnScreen, bool freshAd = false) {
    const bool onScreen = OnScreen(*b);
    // A fresh ad raises the number even if the banner stayed visible, because the new ad must earn
    // its own second.
    if (onScreen != wasOnScreen || freshAd) ++b->screenSeq;
    AdKit::AdScreen::UpdateSlot(b->slot, LookOf(*b));
    // The slot is updated in each case; the clock starts just for an uncounted ad that has newly
    // come on screen.
    if (!onScreen || b->impressionDone || (onScreen == wasOnScreen && !freshAd)) return;
    // These two numbers identify this ad during this stretch on screen; a change of either one
    // makes the running clock void.
    const uint64_t load = b->loadSeq, screen = b->screenSeq;
    // This check and the callback below both take the kit lock, which the caller of Refresh holds,
    // so they can run only after it has been released.
    auto live = [b, load, screen] {
        std::lock_guard lock(K().mutex);
        return OnScreen(*b) && b->loadSeq == load && b->screenSeq == screen && !b->impressionDone;
    };
    AdKit::WatchViewable(Post, kViewableSeconds, live, [b, load, screen] {
        AdInfo info;
        bool verbose;
        {
            std::lock_guard lock(K().mutex);
            // Checked again under the same lock that sets `impressionDone`, so a hide or a reload
            // just before this point cannot be counted.
            if (!OnScreen(*b) || b->loadSeq != load || b->screenSeq != screen || b->impressionDone) return;
            b->impressionDone = true;
            info = b->info;
            verbose = K().verbose;
        }
        // Outside the lock: the mutex is not recursive, so a handler run from here that called the
        // kit would deadlock.
        WriteLine(InfoLine("impression", Format::Banner, info), verbose);
        WriteLine(PaidLine(Format::Banner, info), verbose);
        MediationSdk::BannerEvents::OnAdRevenuePaidEvent().Raise(info.AdUnitIdentifier, info);
    });
}

// Kit lock held.
void StartBannerLoad(const std::shared_ptr<Banner>& b) {
    // The result is settled now and carried by value, so a later change of consent or age setting
    // does not affect a request already made.
    const Auction a = RunAuction(Format::Banner, b->unit);
    b->loading = true;
    const uint64_t seq = ++b->loadSeq;
    Post(a.latency, [b, seq, a] {
        bool verbose;
        {
            std::lock_guard lock(K().mutex);
            // The banner was destroyed or a newer load has started, so this result is dropped
            // without a journal line or an event.
            if (b->destroyed || b->loadSeq != seq) return;
            const bool was = OnScreen(*b);
            b->loading = false;
            // An unfilled load takes the banner off screen until a later one fills; `info` keeps
            // the last ad's data.
            b->loaded = a.filled;
            if (a.filled) {
                b->info = a.info;
                b->testAd = a.testAd;
                b->impressionDone = false;
            }
            // Needs the on-screen state from before the fields changed, or it could not tell that
            // the banner has just appeared.
            Refresh(b, was, a.filled);
            verbose = K().verbose;
        }
        CompleteLoadLine(Format::Banner, b->unit, a, verbose);
        if (a.filled)
            MediationSdk::BannerEvents::OnAdLoadedEvent().Raise(b->unit, a.info);
        else
            MediationSdk::BannerEvents::OnAdLoadFailedEvent().Raise(b->unit, a.error);
        // The lock is taken afresh because the handlers ran without it. They may have destroyed
        // the banner or changed its refresh setting, which ScheduleRefresh checks.
        std::lock_guard lock(K().mutex);
        ScheduleRefresh(b);
    });
}

// Call with the kit lock held. Null for an unknown unit, which most banner calls treat as nothing
// to do.
std::shared_ptr<Banner> FindBanner(const std::string& unit) {
    auto it = K().banners.find(unit);
    return it == K().banners.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- [5] full-screen ads

MediationSdk::FullScreenEvents& EventsOf(Format f) {
    if (f == Format::Rewarded) return MediationSdk::Rewarded();
    if (f == Format::AppOpen) return MediationSdk::AppOpen();
    return MediationSdk::Interstitial();
}

void LoadFullScreen(Format format, const std::string& unit) {
    Kit& k = K();
    std::lock_guard lock(k.mutex);
    // Creates the entry on the unit's first load. A show or a ready query just looks it up, so an
    // unknown id leaves no entry behind.
    FullScreenUnit& u = k.units[{int(format), unit}];
    // The ignored request gets no journal line and no event. `showing` is not tested, which lets a
    // game fetch the next ad while the present one is up.
    if (u.loading || u.ready) {
        if (k.verbose) Engine::Debug::Log("MediationAds: a load of " + unit + " is ignored: it is loading or ready");
        return;
    }
    const Auction a = RunAuction(format, unit);
    u.loading = true;
    Post(a.latency, [format, unit, a] {
        bool verbose;
        {
            std::lock_guard l(K().mutex);
            // Looked up again instead of keeping the reference, because Shutdown may have cleared
            // the map.
            auto it = K().units.find(UnitLookup{int(format), unit});
            if (it == K().units.end() || !it->second.loading) return;  // forgotten by a shutdown
            it->second.loading = false;
            it->second.ready = a.filled;
            if (a.filled) {
                it->second.info = a.info;
                it->second.testAd = a.testAd;
            }
            verbose = K().verbose;
        }
        CompleteLoadLine(format, unit, a, verbose);
        if (a.filled)
            EventsOf(format).OnAdLoadedEvent.Raise(unit, a.info);
        else
            EventsOf(format).OnAdLoadFailedEvent.Raise(unit, a.error);
    });
}

// An ad loaded while another of the same unit is on screen reports ready once that one has closed.
bool IsReady(Format format, const std::string& unit) {
    std::lock_guard lock(K().mutex);
    auto it = K().units.find(UnitLookup{int(format), unit});
    return it != K().units.end() && it->second.ready && !it->second.showing;
}

// Checks and claims the ad under the lock, presents it without the lock, and takes the claim back
// if the screen was occupied meanwhile. Events go out through Post, on the kit's thread and not
// inside the caller's call.
void ShowFullScreen(Format format, const std::string& unit, const std::string& placement, const std::string& customData) {
    Kit& k = K();
    AdKit::AdScreen::FullScreenLook look;
    AdInfo info;
    bool verbose;
    {
        std::lock_guard lock(k.mutex);
        verbose = k.verbose;
        auto it = k.units.find(UnitLookup{int(format), unit});
        FullScreenUnit* u = it == k.units.end() ? nullptr : &it->second;
        // Left untouched by the chain below when nothing is wrong; a code of -1 is read as "no
        // error".
        ErrorInfo error;
        if (!u || !u->ready || u->showing)
            error = {-23, "The ad is not ready to be shown.", ""};
        else if (AdKit::AdScreen::FullScreenShowing())
            error = {-23, "Another full-screen ad is showing.", ""};
        else if (std::uniform_real_distribution<double>(0, 1)(k.rng) < k.profile.Of(format).showFail)
            error = {-24, "The ad failed to present.", "the demand source's ad did not render"};
        if (error.Code != -1) {
            AdInfo failedInfo = u ? u->info : AdInfo{};
            // `u` cannot be null here, since a missing unit was given -23 above. With -23 a loaded
            // ad stays ready and can be shown later.
            if (error.Code == -24) u->ready = false;  // that ad is spent
            WriteLine(ErrorLine("show_failed", format, unit, error), verbose);
            Post(0, [format, unit, error, failedInfo] {
                EventsOf(format).OnAdDisplayFailedEvent.Raise(unit, error, failedInfo);
            });
            return;
        }
        // Changed before the lock is released, so a second show of the same unit is refused while
        // this one is being presented.
        u->ready = false;
        u->showing = true;
        u->info.Placement = placement;
        // The callbacks work with this copy, since a load finishing during the show overwrites the
        // unit's `info` with the next ad's.
        info = u->info;
        look.format = AdKit::FormatName(format);
        look.network = kNetworkName;
        look.source = info.NetworkName;
        look.unit = unit;
        look.testAd = u->testAd;
        look.closeButtonAfter = k.profile.closing.closeButtonAfter;
        look.autoClose = k.profile.closing.headlessAutoClose;
        look.autoCloseAfter = k.profile.closing.autoCloseAfter;
        // A setting of 0 becomes one millisecond, so a rewarded ad has a positive time here. Other
        // formats keep the look's default.
        if (format == Format::Rewarded) look.rewardAfter = std::max(k.profile.closing.rewardAfter, 1e-3);
        Fields line = InfoLine("show", format, info);
        if (!placement.empty()) line["placement"] = placement;
        if (!customData.empty()) line["custom_data"] = customData;
        WriteLine(line, verbose);
    }

    AdKit::AdScreen::FullScreenCallbacks callbacks;
    if (format == Format::Rewarded) {
        callbacks.onRewardEarned = [unit, info] {
            Reward reward;
            bool v;
            {
                std::lock_guard lock(K().mutex);
                // The reward is read when it is earned and then copied, so the journal line and
                // the event carry the same label and amount.
                reward = {K().profile.rewardLabel, K().profile.rewardAmount};
                v = K().verbose;
            }
            Fields line = InfoLine("reward", Format::Rewarded, info);
            line["label"] = reward.Label;
            line["amount"] = reward.Amount;
            WriteLine(line, v);
            Post(0, [unit, reward, info] { MediationSdk::Rewarded().OnAdReceivedRewardEvent.Raise(unit, reward, info); });
        };
    }
    callbacks.onClosed = [format, unit, info] {
        bool v;
        {
            std::lock_guard lock(K().mutex);
            // Uses find so that closing after a shutdown does not create the entry again.
            // `showing` is cleared before the hidden event is posted, so its handler can show an
            // ad already loaded for this unit.
            auto it = K().units.find(UnitLookup{int(format), unit});
            if (it != K().units.end()) it->second.showing = false;
            v = K().verbose;
        }
        WriteLine(InfoLine("closed", format, info), v);
        Post(0, [format, unit, info] { EventsOf(format).OnAdHiddenEvent.Raise(unit, info); });
    };
    // Not under the kit's lock: covering the game changes the application state.
    if (!AdKit::AdScreen::PresentFullScreen(look, std::move(callbacks))) {
        const ErrorInfo error{-23, "Another full-screen ad is showing.", ""};
        {
            std::lock_guard lock(k.mutex);
            auto& u = k.units[{int(format), unit}];
            u.showing = false;
            // The ad was not seen, so it may be shown later. The journal then has a "show" line
            // followed by "show_failed".
            u.ready = true;
        }
        WriteLine(ErrorLine("show_failed", format, unit, error), verbose);
        Post(0, [format, unit, error, info] { EventsOf(format).OnAdDisplayFailedEvent.Raise(unit, error, info); });
        return;
    }
    // A full-screen ad counts its impression as soon as it is displayed, without the one-second
    // wait of a banner. The displayed event comes before the paid one.
    Post(0, [format, unit, info, verbose] {
        EventsOf(format).OnAdDisplayedEvent.Raise(unit, info);
        WriteLine(InfoLine("impression", format, info), verbose);
        WriteLine(PaidLine(format, info), verbose);
        EventsOf(format).OnAdRevenuePaidEvent.Raise(unit, info);
    });
}

}  // namespace

// ---------------------------------------------------------------------- [3] start-up

void MediationSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& advertisingIds) {
    std::lock_guard lock(K().mutex);
    // Read once by InitializeSdk, so the list must be set before it; later changes do not alter
    // the test mode of a running SDK.
    K().testDevices = advertisingIds;
}
void MediationSdk::SetVerboseLogging(bool verbose) {
    std::lock_guard lock(K().mutex);
    K().verbose = verbose;
}
bool MediationSdk::IsVerboseLoggingEnabled() { return Verbose(); }
void MediationSdk::SetIsAgeRestrictedUser(bool restricted) {
    std::lock_guard lock(K().mutex);
    // Read at each auction, so a change applies from the next load on. The same holds for consent.
    K().ageRestricted = restricted;
}
void MediationSdk::SetSdkKey(const std::string& sdkKey) {
    std::lock_guard lock(K().mutex);
    // InitializeSdk tests whether this is empty; setting it afterwards does not repair a failed
    // start.
    K().sdkKey = sdkKey;
}
void MediationSdk::SetHasUserConsent(bool hasConsent) {
    std::lock_guard lock(K().mutex);
    K().hasConsent = hasConsent;
}
bool MediationSdk::HasUserConsent() {
    std::lock_guard lock(K().mutex);
    return K().hasConsent;
}

void MediationSdk::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    Kit& k = K();
    // A unique_lock because it is released partway, before the native, screen and thread calls.
    std::unique_lock lock(k.mutex);
    if (k.started) {
        lock.unlock();
        Engine::Debug::LogWarning("MediationAds: InitializeSdk called again; the SDK is already started");
        return;
    }
    // Stays set even if start-up fails, so a new attempt needs a Shutdown first.
    k.started = true;
    MediationProfile profile;
    std::string error;
    // Read leaves `profile` as it was on an error, so the defaults are still whole when they are
    // assigned below.
    if (!MediationProfile::Read(Services::ServicesProfile::Section("mediation"), profile, error))
        Engine::Debug::LogError("MediationAds: services profile section \"mediation\": " + error + "; using the defaults");
    k.profile = profile;
    k.rng.seed(AdKit::KitSeed(Services::ServicesProfile::Seed(), kSeedSalt));
    const bool hasKey = !k.sdkKey.empty();
    const bool ok = hasKey && !k.profile.initFails;
    const double latency = k.profile.initLatency;
    // Copied, like the values around it, for use after the lock is released.
    const std::vector<std::string> devices = k.testDevices;
    const bool verbose = k.verbose;
    Fields line;
    line["event"] = "init";
    line["units"] = adUnitIds;
    // Only whether a key was given: the key itself stays out of files and logs.
    line["sdk_key_set"] = hasKey;
    line["verbose"] = verbose;
    line["age_restricted"] = k.ageRestricted;
    line["test_devices"] = devices.size();
    lock.unlock();

    // The device is a test device when its advertising id was registered.
    bool testMode = false;
    // The advertising id is asked for only when there is a list to compare it with.
    if (!devices.empty()) {
        const std::string id = Native::PVMonetization::GetAdvertisingId();
        testMode = std::find(devices.begin(), devices.end(), id) != devices.end();
    }
    // The start goes on regardless, so the game still gets a "ready" line and an event, both
    // reporting failure.
    if (!hasKey) Engine::Debug::LogError("MediationAds: no SDK key was set; the SDK cannot start");
    {
        std::lock_guard threadLock(k.threadMutex);
        // Must exist before the Post below, which would otherwise drop the start-up task and leave
        // the SDK waiting forever.
        k.thread = std::make_shared<Services::SdkThread>("MediationAds");
    }
    StopThreadAtExitOnce();
    AdKit::AdScreen::EnsureCanvas();
    // Written before the task is posted so that "init" precedes "ready" even with a latency of 0.
    WriteLine(line, verbose);
    Post(latency, [ok, testMode] {
        bool v;
        {
            std::lock_guard l(K().mutex);
            // Set before the event is raised, so a handler that loads an ad at once finds the SDK
            // ready.
            K().ready = true;
            K().initOk = ok;
            K().testMode = testMode;
            v = K().verbose;
        }
        Fields done;
        done["event"] = "ready";
        done["status"] = ok ? "ready" : "failed";
        if (testMode) done["test_mode"] = true;
        WriteLine(done, v);
        SdkConfiguration configuration;
        configuration.IsSuccessfullyInitialized = ok;
        configuration.IsTestModeEnabled = testMode;
        MediationSdk::OnSdkInitializedEvent().Raise(configuration);
    });
}

bool MediationSdk::IsInitialized() {
    std::lock_guard lock(K().mutex);
    return K().ready && K().initOk;
}

// ------------------------------------------------------------------- banner calls

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Kit& k = K();
    std::lock_guard lock(k.mutex);
    // There is one banner per unit id; to move it elsewhere, destroy it and create it again.
    if (FindBanner(adUnitId)) {
        Engine::Debug::LogWarning("MediationAds: a banner of " + adUnitId + " exists already");
        return;
    }
    auto b = std::make_shared<Banner>();
    b->unit = adUnitId;
    b->position = position;
    // The slot comes before the load because the load's result is drawn into it. The new banner is
    // neither visible nor loaded, so the slot starts hidden.
    b->slot = AdKit::AdScreen::AddSlot(LookOf(*b));
    k.banners[adUnitId] = b;
    StartBannerLoad(b);
}

void MediationSdk::StartBannerAutoRefresh(const std::string& adUnitId) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    // Returning when refresh is already on avoids a second timer.
    if (!b || b->autoRefresh) return;
    b->autoRefresh = true;
    ScheduleRefresh(b);
}

void MediationSdk::StopBannerAutoRefresh(const std::string& adUnitId) {
    std::lock_guard lock(K().mutex);
    // A timer already waiting is not removed; it sees the flag when it fires and does nothing.
    if (auto b = FindBanner(adUnitId)) b->autoRefresh = false;
}

void MediationSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    if (!b) return;
    // The one key with an effect. The value must be exactly "true"; other text, "True" included,
    // switches adaptive height off.
    if (key == "adaptive_banner") b->adaptive = value == "true";
    AdKit::AdScreen::UpdateSlot(b->slot, LookOf(*b));
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, Engine::Color color) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    if (!b) return;
    b->background = color;
    // Calls UpdateSlot rather than Refresh, since a new colour does not change whether the banner
    // is on screen and must not disturb the viewability clock.
    AdKit::AdScreen::UpdateSlot(b->slot, LookOf(*b));
}

void MediationSdk::SetBannerWidth(const std::string& adUnitId, float widthDp) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    if (!b) return;
    // Zero, negative, infinite and NaN widths all go back to -1, the screen's width.
    b->widthDp = std::isfinite(widthDp) && widthDp > 0 ? widthDp : -1;
    AdKit::AdScreen::UpdateSlot(b->slot, LookOf(*b));
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    if (!b) return;
    const bool was = OnScreen(*b);
    // Kept even if no ad has arrived; the banner then appears when a load fills.
    b->visible = true;
    WriteLine(AdLine("banner_show", Format::Banner, adUnitId), K().verbose);
    Refresh(b, was);
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    if (!b) return;
    const bool was = OnScreen(*b);
    // Going off screen voids a running clock. An ad hidden after 0.6 seconds and shown again needs
    // a full new second for its impression.
    b->visible = false;
    WriteLine(AdLine("banner_hide", Format::Banner, adUnitId), K().verbose);
    Refresh(b, was);
}

void MediationSdk::DestroyBanner(const std::string& adUnitId) {
    std::lock_guard lock(K().mutex);
    auto b = FindBanner(adUnitId);
    if (!b) return;
    // Set before the entry is erased, for the load, refresh and viewability tasks that still hold
    // the banner. The id can then be used for a new banner.
    b->destroyed = true;
    K().banners.erase(adUnitId);
    WriteLine(AdLine("banner_destroy", Format::Banner, adUnitId), K().verbose);
    AdKit::AdScreen::RemoveSlot(b->slot);
}

// ------------------------------------------------------------- full-screen calls

void MediationSdk::LoadInterstitial(const std::string& u) { LoadFullScreen(Format::Interstitial, u); }
bool MediationSdk::IsInterstitialReady(const std::string& u) { return IsReady(Format::Interstitial, u); }
void MediationSdk::ShowInterstitial(const std::string& u, const std::string& p, const std::string& c) {
    ShowFullScreen(Format::Interstitial, u, p, c);
}
void MediationSdk::LoadRewardedAd(const std::string& u) { LoadFullScreen(Format::Rewarded, u); }
bool MediationSdk::IsRewardedAdReady(const std::string& u) { return IsReady(Format::Rewarded, u); }
void MediationSdk::ShowRewardedAd(const std::string& u, const std::string& p, const std::string& c) {
    ShowFullScreen(Format::Rewarded, u, p, c);
}
void MediationSdk::LoadAppOpenAd(const std::string& u) { LoadFullScreen(Format::AppOpen, u); }
bool MediationSdk::IsAppOpenAdReady(const std::string& u) { return IsReady(Format::AppOpen, u); }
void MediationSdk::ShowAppOpenAd(const std::string& u, const std::string& p, const std::string& c) {
    ShowFullScreen(Format::AppOpen, u, p, c);
}

// ------------------------------------------------------------- [6] events and shutdown

AdKit::SdkEvent<SdkConfiguration>& MediationSdk::OnSdkInitializedEvent() {
    // Lives until the program ends; its handlers are removed by Shutdown. The other event
    // accessors work the same way.
    static AdKit::SdkEvent<SdkConfiguration> e;
    return e;
}
AdKit::SdkEvent<std::string, AdInfo>& MediationSdk::BannerEvents::OnAdLoadedEvent() {
    // Shared by the banners; the first argument tells a handler which unit is meant.
    static AdKit::SdkEvent<std::string, AdInfo> e;
    return e;
}
AdKit::SdkEvent<std::string, ErrorInfo>& MediationSdk::BannerEvents::OnAdLoadFailedEvent() {
    static AdKit::SdkEvent<std::string, ErrorInfo> e;
    return e;
}
AdKit::SdkEvent<std::string, AdInfo>& MediationSdk::BannerEvents::OnAdRevenuePaidEvent() {
    static AdKit::SdkEvent<std::string, AdInfo> e;
    return e;
}
MediationSdk::FullScreenEvents& MediationSdk::Interstitial() {
    static FullScreenEvents e;
    return e;
}
MediationSdk::RewardedEvents& MediationSdk::Rewarded() {
    // A type of its own because it adds the reward event to the common full-screen ones.
    static RewardedEvents e;
    return e;
}
MediationSdk::FullScreenEvents& MediationSdk::AppOpen() {
    static FullScreenEvents e;
    return e;
}

namespace {
// Covers the events the three formats share; Shutdown clears the reward event on its own.
void ClearEvents(MediationSdk::FullScreenEvents& e) {
    e.OnAdLoadedEvent.Clear();
    e.OnAdLoadFailedEvent.Clear();
    e.OnAdDisplayedEvent.Clear();
    e.OnAdDisplayFailedEvent.Clear();
    e.OnAdRevenuePaidEvent.Clear();
    e.OnAdHiddenEvent.Clear();
}
}  // namespace

// Brings the kit back to its state before InitializeSdk, settings included: consent, age, key and
// test devices must be set again before the next start.
void MediationSdk::Shutdown() {
    Kit& k = K();
    std::shared_ptr<Services::SdkThread> thread;
    {
        std::lock_guard lock(k.threadMutex);
        thread.swap(k.thread);
    }
    // Runs with neither lock held, because a task still finishing may need both. Joining first
    // also means that no task works on the half-cleared state below.
    thread.reset();  // joins; tasks not run are dropped
    {
        std::lock_guard lock(k.mutex);
        for (auto& [unit, b] : k.banners) {
            b->destroyed = true;
            AdKit::AdScreen::RemoveSlot(b->slot);
        }
        k.banners.clear();
        k.creatives = 0;
        k.units.clear();
        // Clearing `started` is what lets InitializeSdk run again; it also seeds the random
        // numbers anew.
        k.started = k.ready = k.initOk = k.testMode = false;
        k.testDevices.clear();
        k.verbose = k.ageRestricted = k.hasConsent = false;
        k.sdkKey.clear();
        k.profile = {};
    }
    // Subscriptions go too, so a game that starts the SDK again must subscribe again.
    OnSdkInitializedEvent().Clear();
    BannerEvents::OnAdLoadedEvent().Clear();
    BannerEvents::OnAdLoadFailedEvent().Clear();
    BannerEvents::OnAdRevenuePaidEvent().Clear();
    ClearEvents(Interstitial());
    ClearEvents(Rewarded());
    Rewarded().OnAdReceivedRewardEvent.Clear();
    ClearEvents(AppOpen());
    // Called after the kit lock is released, since the ad's onClosed callback takes that lock.
    AdKit::AdScreen::DismissFullScreen(kNetworkName);
}

}  // namespace MediationAds
