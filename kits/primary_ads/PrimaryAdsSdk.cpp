/*
 * Runs the simulated network from one process-wide state. Initialize reads the profile and starts
 * a worker thread, a relay object and a listener for application state; Shutdown takes them down
 * again. Timed work goes through Post to the worker, and from there Deliver either raises the
 * event at once or queues it for the relay's next Update on the main thread. Load and show
 * outcomes come from one seeded random stream, so the order of calls shapes the results. Separate
 * locks guard the ad state, the thread pointer and the relay queue, and callbacks are run with
 * none of them held here.
 */
#include "kits/primary_ads/PrimaryAdsSdk.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/primary_ads/AppStateEventNotifier.h"
#include "kits/primary_ads/PrimaryAdsKit.h"
#include "kits/services/SdkThread.h"
#include "kits/services/ServicesProfile.h"

// [1] the kit's state   [2] the relay object   [3] draws and journal lines   [4] public calls

namespace PrimaryAds {

namespace {

using Fields = Services::Journal::Fields;

constexpr uint64_t kSeedSalt = 0x5052494D41525931ull;  // this kit's own random stream

// ------------------------------------------------------------------------ [1] the state

struct Kit {
    std::mutex mutex;  // KitMutex()
    PrimaryAdsProfile profile;
    std::mt19937_64 rng;
    bool started = false;
    // Start-up is over, whether or not it worked: with "init_fails" this is true while
    // status.ready is false.
    bool ready = false;
    InitializationStatus status;
    // Completion callbacks of Initialize calls made before start-up was over, in call order.
    std::vector<std::function<void(const InitializationStatus&)>> waiting;
    RequestConfiguration configuration;
    bool pauseOnBackground = false;
    std::atomic<bool> mainThreadEvents{true};
    int appStateListener = 0;
    Engine::Handle<Engine::GameObject> relayObject;  // main thread

    // The thread has a lock of its own so that Post never needs the state's lock.
    std::mutex threadMutex;
    // Null while the kit is not running. Post copies the pointer so that it can hand over a task
    // after letting go of the lock.
    std::shared_ptr<Services::SdkThread> thread;

    // Events waiting for the relay object's next Update.
    std::mutex relayMutex;
    std::vector<std::function<void()>> relayQueue;
    bool relayAlive = false;
    uint64_t relayGeneration = 0;  // which relay object is the live one
    // Lets Update skip the lock in a frame with nothing queued. The queue itself is still read and
    // written only under relayMutex.
    std::atomic<bool> relayPending{false};
    // Limits the warning in Deliver to one per start.
    bool relayGoneReported = false;
    std::vector<std::weak_ptr<detail::BannerState>> banners;
};

Kit& K() {
    static Kit k;
    return k;
}

// ------------------------------------------------------------------- [2] the relay object

class MainThreadRelay final : public Engine::Component {
public:
    uint64_t generation = 0;

    void Update() override {
        Kit& k = K();
        if (!k.relayPending.load(std::memory_order_acquire)) return;
        {
            std::lock_guard lock(k.relayMutex);
            // The batch is swapped out and run without the lock, because a handler may end up in
            // Deliver, which takes the same non-recursive mutex. Events queued while the batch
            // runs wait for the next Update.
            m_running.swap(k.relayQueue);
            k.relayPending = false;
        }
        for (auto& raise : m_running) raise();
        m_running.clear();
    }
    void OnDestroy() override {
        // Whatever still waits for this object goes out on the kit's thread instead.
        Kit& k = K();
        std::vector<std::function<void()>> left;
        {
            std::lock_guard lock(k.relayMutex);
            // Generations go up at each start and each shutdown. A relay of the first start has 1;
            // after a shutdown and a second start the live one is 3, so the late end of the old
            // object must not close the new queue.
            if (generation != k.relayGeneration) return;  // a relay of an earlier start
            k.relayAlive = false;
            left.swap(k.relayQueue);
            k.relayPending = false;
        }
        // Posted rather than raised here, since this code runs on the main thread and the events
        // are due on the kit's thread.
        for (auto& raise : left) detail::Post(0, std::move(raise));
    }

private:
    std::vector<std::function<void()>> m_running;
};

// At exit the kit's thread stops before the kit's state goes away, so no task of it can run
// on a destroyed state when the program ends without a Shutdown.
void StopThreadAtExit() {
    // Declared outside the locked block so that the thread is released, and joined, after the lock
    // is gone. A task still running may call Post, which needs that lock.
    std::shared_ptr<Services::SdkThread> thread;
    {
        std::lock_guard lock(K().threadMutex);
        thread.swap(K().thread);
    }
}

// Exit handlers and destructors of statics run in reverse order of set-up. Initialize calls K()
// before it comes here, so the handler runs before the state is destroyed. The static flag keeps
// it to one registration over repeated starts.
void StopThreadAtExitOnce() {
    static const bool registered = (std::atexit(StopThreadAtExit), true);
    (void)registered;
}

// Takes the same route as ad events, so handlers run from the kit's thread or the relay and not
// inside the engine's own state change.
void ReportAppState(bool background) {
    detail::Post(0, [background] {
        detail::Deliver([background] {
            AppStateEventNotifier::AppStateChanged().Raise(background ? AppState::Background : AppState::Foreground);
        });
    });
}

const char* UnderAgeName(TagForUnderAgeOfConsent tag) {
    switch (tag) {
        case TagForUnderAgeOfConsent::True: return "true";
        case TagForUnderAgeOfConsent::False: return "false";
        default: return "unspecified";
    }
}

}  // namespace

// ------------------------------------------------------------ [3] draws and journal lines

namespace detail {

std::mutex& KitMutex() { return K().mutex; }

// Held weakly, so the list does not keep a view alive; entries of views already gone are removed
// at each addition.
void TrackBanner(const std::shared_ptr<BannerState>& banner) {
    auto& list = K().banners;
    std::erase_if(list, [](const std::weak_ptr<BannerState>& w) { return w.expired(); });
    list.push_back(banner);
}

void Post(double delay, std::function<void()> task) {
    std::shared_ptr<Services::SdkThread> thread;
    {
        std::lock_guard lock(K().threadMutex);
        thread = K().thread;
    }
    if (thread) thread->Post(delay, std::move(task));
}

// The alive check and the push share one lock with OnDestroy and Shutdown. An event is therefore
// either in the queue they empty or finds the relay gone; it can't be left in a queue that nobody
// reads.
void Deliver(std::function<void()> raise) {
    Kit& k = K();
    if (k.mainThreadEvents.load()) {
        std::lock_guard lock(k.relayMutex);
        if (k.relayAlive) {
            k.relayQueue.push_back(std::move(raise));
            k.relayPending.store(true, std::memory_order_release);
            return;
        }
        if (!k.relayGoneReported) {
            k.relayGoneReported = true;
            Engine::Debug::LogWarning(
                "PrimaryAds: main-thread delivery is on but the relay object is gone; events arrive on the kit's thread");
        }
    }
    // Reached with relayMutex released, on the calling thread, so the handler may cause further
    // deliveries.
    raise();
}

void Write(const Fields& fields) { Services::Journal::Write(PrimaryAdsSdk::kJournal, fields); }

const PrimaryAdsProfile& Profile() { return K().profile; }

Fields AdLine(const char* event, AdKit::Format format, const std::string& unit) {
    Fields f;
    f["event"] = event;
    f["format"] = AdKit::FormatName(format);
    f["unit"] = unit;
    return f;
}

Fields PaidLine(AdKit::Format format, const std::string& unit, const AdValue& value) {
    Fields f = AdLine("paid", format, unit);
    f["micros"] = value.Value;
    f["currency"] = value.CurrencyCode;
    f["precision"] = PrecisionName(value.Precision);
    return f;
}

Fields ErrorLine(const char* event, AdKit::Format format, const std::string& unit, const AdError& e) {
    Fields f = AdLine(event, format, unit);
    f["code"] = e.GetCode();
    f["message"] = e.Message;
    return f;
}

// The load line is written before the checks, so refused loads are journalled too. The order of
// checks decides which error wins: an empty unit before start-up reports the missing start. The
// first two refusals draw no random number and keep latency 0; a failed start or an offline device
// still takes the drawn latency.
LoadOutcome DrawLoad(AdKit::Format format, const std::string& unit, const AdRequest& request) {
    Kit& k = K();
    LoadOutcome out;
    Fields line = AdLine("load", format, unit);
    Fields extras = Fields::object();
    for (const auto& [key, value] : request.extras) extras[key] = value;
    line["extras"] = extras;
    line["under_age"] = UnderAgeName(k.configuration.tagForUnderAgeOfConsent);
    const PrimaryFormatProfile& p = k.profile.Of(format);
    out.testAd = PrimaryAdsSdk::IsTestAdUnit(unit);
    if (out.testAd) line["test"] = true;
    Write(line);

    if (!k.started) {
        out.error = {ErrorCode::InvalidRequest, {}, "The kit has not been started."};
        return out;
    }
    if (unit.empty()) {
        out.error = {ErrorCode::InvalidRequest, {}, "No ad unit id."};
        return out;
    }
    out.latency = p.latency.Draw(k.rng);
    if (k.profile.initFails) {
        out.error = {ErrorCode::InternalError, {}, "The kit failed to start."};
        return out;
    }
    if (Engine::Application::internetReachability() == Engine::NetworkReachability::NotReachable) {
        out.error = {ErrorCode::NetworkError, {}, "The device is offline."};
        return out;
    }
    // Drawn for test units as well, though they fill whatever it says, so a test unit moves the
    // random stream on at this step just as a real one does.
    const double fillDraw = std::uniform_real_distribution<double>(0, 1)(k.rng);
    // The draw lies from 0 up to but not including 1: with a fill of 0.9, 0.89 fills and 0.9 does
    // not.
    out.filled = out.testAd || fillDraw < p.fill;
    if (!out.filled) {
        out.error = {ErrorCode::NoFill, {}, "No fill."};
        return out;
    }
    // Rounded to the nearest whole micro-unit; the profile's limit of 1e12 fits easily in 64 bits.
    out.value.Value = int64_t(std::llround(p.micros.Draw(k.rng)));
    out.value.CurrencyCode = p.currency;
    out.value.Precision = p.precision;
    return out;
}

// A number is drawn even at a rate of 0, so each call advances the shared stream. The strict
// comparison means that rate 0 can't fail.
bool DrawShowFailure(AdKit::Format format) {
    Kit& k = K();
    const double draw = std::uniform_real_distribution<double>(0, 1)(k.rng);
    return draw < k.profile.Of(format).showFail;
}

}  // namespace detail

// ----------------------------------------------------------------------- [4] public calls

void PrimaryAdsSdk::SetPauseAppOnBackground(bool pause) {
    std::lock_guard lock(K().mutex);
    K().pauseOnBackground = pause;
}
bool PrimaryAdsSdk::PauseAppOnBackground() {
    std::lock_guard lock(K().mutex);
    return K().pauseOnBackground;
}

void PrimaryAdsSdk::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(K().mutex);
    K().configuration = configuration;
}
RequestConfiguration PrimaryAdsSdk::GetRequestConfiguration() {
    std::lock_guard lock(K().mutex);
    return K().configuration;
}

// Atomic, so no lock is needed. Deliver reads it per event; events already queued still go out
// through the relay.
void PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(bool onMainThread) { K().mainThreadEvents = onMainThread; }
bool PrimaryAdsSdk::RaiseAdEventsOnMainThread() { return K().mainThreadEvents; }

// The first call does the start-up. A call during start-up joins the waiting list, and a call
// after it gets the stored status by the usual delivery route.
void PrimaryAdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    Kit& k = K();
    std::unique_lock lock(k.mutex);
    if (k.started) {
        if (k.ready) {
            // Copied while locked, because the callback runs later without the lock.
            const InitializationStatus status = k.status;
            lock.unlock();
            if (onComplete)
                detail::Post(0, [onComplete, status] { detail::Deliver([onComplete, status] { onComplete(status); }); });
        } else if (onComplete) {
            k.waiting.push_back(std::move(onComplete));
        }
        return;
    }
    k.started = true;
    // Read leaves this fresh profile untouched on failure, so one bad field means defaults
    // throughout, not a half-applied section.
    PrimaryAdsProfile profile;
    std::string error;
    if (!PrimaryAdsProfile::Read(Services::ServicesProfile::Section("primary"), profile, error))
        Engine::Debug::LogError("PrimaryAds: services profile section \"primary\": " + error + "; using the defaults");
    k.profile = profile;
    // Reseeded at each start, so draws made in an earlier run have no influence.
    k.rng.seed(AdKit::KitSeed(Services::ServicesProfile::Seed(), kSeedSalt));
    if (onComplete) k.waiting.push_back(std::move(onComplete));

    Fields line;
    line["event"] = "init";
    line["pause_app_on_background"] = k.pauseOnBackground;
    line["under_age"] = UnderAgeName(k.configuration.tagForUnderAgeOfConsent);
    line["main_thread_events"] = k.mainThreadEvents.load();
    // Copied out so that the steps after the unlock need not read the guarded profile.
    const double latency = k.profile.initLatency;
    const bool fails = k.profile.initFails;
    lock.unlock();

    {
        // The thread must exist before the state listener and the ready task are set up, since
        // Post drops work when there is none.
        std::lock_guard threadLock(k.threadMutex);
        k.thread = std::make_shared<Services::SdkThread>("PrimaryAds");
    }
    StopThreadAtExitOnce();
    uint64_t generation;
    {
        std::lock_guard relayLock(k.relayMutex);
        // Marked alive before the object exists: an event that comes in between waits in the queue
        // for the first Update.
        k.relayAlive = true;
        k.relayGoneReported = false;
        generation = ++k.relayGeneration;
    }
    Engine::GameObject* relay = Engine::GameObject::Create("PrimaryAdsMainThreadRelay");
    relay->AddComponent<MainThreadRelay>()->generation = generation;
    Engine::Object::DontDestroyOnLoad(relay);
    k.relayObject = relay;
    AdKit::AdScreen::EnsureCanvas();
    k.appStateListener = Engine::Application::AddStateListener(ReportAppState);
    // Written before the ready task is posted, so "init" precedes "ready" in the journal even with
    // a latency of 0.
    detail::Write(line);

    detail::Post(latency, [fails] {
        Kit& kit = K();
        std::vector<std::function<void(const InitializationStatus&)>> waiting;
        InitializationStatus status;
        {
            std::lock_guard l(kit.mutex);
            kit.ready = true;
            kit.status.ready = !fails;
            kit.status.description = fails ? "The primary network failed to start." : "The primary network is ready.";
            status = kit.status;
            // Setting `ready` and emptying the list under one lock leaves no gap: another
            // Initialize either gets on the list before this or sees `ready` and is answered
            // directly.
            waiting.swap(kit.waiting);
        }
        Fields done;
        done["event"] = "ready";
        done["status"] = fails ? "failed" : "ready";
        detail::Write(done);
        // Delivered outside the lock, as a callback may well ask IsInitialized, which takes it.
        for (auto& cb : waiting)
            detail::Deliver([cb = std::move(cb), status] { cb(status); });
    });
}

// False during start-up and also after a start-up that failed.
bool PrimaryAdsSdk::IsInitialized() {
    std::lock_guard lock(K().mutex);
    return K().ready && K().status.ready;
}

Engine::Handle<Engine::GameObject> PrimaryAdsSdk::MainThreadEventRelay() { return K().relayObject; }

// Null for a value outside the enumeration.
const char* PrimaryAdsSdk::TestAdUnitId(TestUnit unit) {
    switch (unit) {
        case TestUnit::Banner: return "primary-test/banner";
        case TestUnit::Interstitial: return "primary-test/interstitial";
        case TestUnit::Rewarded: return "primary-test/rewarded";
        case TestUnit::AppOpen: return "primary-test/app-open";
        case TestUnit::Native: return "primary-test/native";
    }
    return nullptr;
}

// Goes by the prefix alone, case included, so an id such as "primary-test/other" counts as well.
bool PrimaryAdsSdk::IsTestAdUnit(const std::string& unitId) { return unitId.starts_with("primary-test/"); }

// The thread goes first, so no task of it can run while the state below is being cleared. The join
// happens with no lock held, because a running task may need one to finish.
void PrimaryAdsSdk::Shutdown() {
    Kit& k = K();
    std::shared_ptr<Services::SdkThread> thread;
    {
        std::lock_guard lock(k.threadMutex);
        thread.swap(k.thread);
    }
    thread.reset();  // joins; tasks not run are dropped
    if (k.appStateListener) Engine::Application::RemoveStateListener(k.appStateListener);
    k.appStateListener = 0;
    std::vector<std::function<void()>> relayLeft;
    {
        std::lock_guard lock(k.relayMutex);
        k.relayAlive = false;
        // Makes the relay's OnDestroy return early, as its generation no longer matches and its
        // queue has been dealt with here.
        ++k.relayGeneration;
        relayLeft.swap(k.relayQueue);
        k.relayPending = false;
    }
    // Dropped without being raised, and outside the lock, since destroying a callback can run
    // destructors of whatever it captured.
    relayLeft.clear();
    if (Engine::GameObject* relay = k.relayObject.Get()) Engine::Object::Destroy(relay);
    k.relayObject = nullptr;
    std::vector<std::function<void(const InitializationStatus&)>> waiting;
    {
        std::lock_guard lock(k.mutex);
        k.started = k.ready = false;
        k.status = {};
        // These callbacks are never called; they are destroyed when the function returns, after
        // the lock is released.
        waiting.swap(k.waiting);
        k.configuration = {};
        k.pauseOnBackground = false;
        k.profile = {};
        // Views the game still holds go dark: they were made by the process that ended.
        for (auto& w : k.banners)
            if (auto b = w.lock(); b && !b->destroyed) {
                b->destroyed = true;
                AdKit::AdScreen::RemoveSlot(b->slot);
            }
        k.banners.clear();
    }
    k.mainThreadEvents = true;
    AppStateEventNotifier::AppStateChanged().Clear();
    AdKit::AdScreen::DismissFullScreen(detail::kNetworkName);
}

// Made at first use, so the game can subscribe before Initialize. Shutdown clears the subscribers,
// who must subscribe again for the next start.
AdKit::SdkEvent<AppState>& AppStateEventNotifier::AppStateChanged() {
    static AdKit::SdkEvent<AppState> event;
    return event;
}

}  // namespace PrimaryAds
