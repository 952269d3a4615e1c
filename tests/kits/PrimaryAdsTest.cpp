// The primary network's kit as the adapter meets it: start-up and its threads, loads with
// their latencies and error kinds, banner views, full-screen ads that cover the game and
// send it to the background, and the journal the monetization team reads.
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Screen.h"
#include "kits/primary_ads/AppOpenAd.h"
#include "kits/primary_ads/AppStateEventNotifier.h"
#include "kits/primary_ads/BannerView.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/RewardedAd.h"
#include "tests/kits/AdKitsFixture.h"

namespace {

using namespace PrimaryAds;

// What a kit callback saw: its name, and whether it ran on the main thread.
struct Record {
    // Guards both lists. A handler appends to them under one lock, so entry i of names and entry i
    // of onMain belong to the same event.
    std::mutex m;
    std::vector<std::string> names;
    std::vector<bool> onMain;
    // Taken when the Record is built, so a Record has to be created on the main thread for onMain
    // to mean anything.
    std::thread::id mainId = std::this_thread::get_id();
    // Returns a handler and records nothing by itself; the entry is made when the handler is
    // called. Handlers that take arguments therefore write Add("paid")() to record on the spot.
    // The handler keeps a pointer to this Record, which must outlive any event that can still
    // arrive.
    auto Add(std::string name) {
        return [this, name] {
            std::lock_guard lock(m);
            names.push_back(name);
            onMain.push_back(std::this_thread::get_id() == mainId);
        };
    }
    // Hands out a copy, so callers can compare it while the kit's thread goes on recording.
    std::vector<std::string> Names() {
        std::lock_guard lock(m);
        return names;
    }
    // Also true when nothing was recorded, so it proves something only next to a check of Names.
    bool AllOffMain() {
        std::lock_guard lock(m);
        for (bool b : onMain)
            if (b) return false;
        return true;
    }
};

// Fixture for the primary kit. Start brings it up with the fixed profile, and LoadNow turns an
// asynchronous load into a returned ad. Tests that need another profile, or that look at start-up
// itself, call Initialize on their own.
class PrimaryAdsThreadTest : public Testing::AdKitsFixture {
protected:
    // Fixed latencies, so each test knows the frame an event comes in.
    static constexpr const char* kProfile = R"({"primary": {
        "init_latency": 0.5, "close_button_after": 2, "auto_close_after": 4, "reward_after": 3,
        "formats": {"Interstitial": {"fill": 1, "latency": 1, "micros": 15000},
                    "Rewarded": {"fill": 1, "latency": 1, "micros": 20000},
                    "AppOpen": {"fill": 1, "latency": 1, "micros": 7000},
                    "Banner": {"fill": 1, "latency": 0.5, "micros": 900, "currency": "EUR"},
                    "MREC": {"fill": 1, "latency": 0.5, "micros": 2500}}}})";

    // Events come on the kit's own thread unless the caller asks for the main one. The choice is
    // made before Initialize, so the start-up callback already follows it.
    void Start(bool mainThreadEvents = false) {
        Profile(kProfile);
        Frame();
        PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(mainThreadEvents);
        PrimaryAdsSdk::Initialize([this](const InitializationStatus& s) {
            ready = s.ready;
            initRecord.Add("init")();
        });
        // Exactly the profile's init_latency; the kit must be ready by the last of these frames.
        Seconds(0.5);
        ASSERT_TRUE(PrimaryAdsSdk::IsInitialized());
    }

    // Works for any ad type with a static Load of this shape. It runs frames until the callback
    // arrives and returns null if the load failed. The callback writes to locals of this function,
    // so it has to arrive before the function returns.
    template <class Ad>
    std::shared_ptr<Ad> LoadNow(const std::string& unit) {
        std::shared_ptr<Ad> got;
        std::optional<LoadAdError> error;
        std::atomic<bool> done{false};
        // The extra is there for the journal test, which looks for it in the load line. done is
        // set last, so once the loop sees it the ad is already stored.
        Ad::Load(unit, AdRequest().AddExtra("npa", "1"), [&](std::shared_ptr<Ad> ad, std::optional<LoadAdError> e) {
            got = ad;
            error = e;
            done = true;
        });
        // A limit of 600 frames is 10 s at 60 frames a second, while the profile's longest latency
        // of 1 s takes about 60. A load that never answers fails the test and does not hang it.
        for (int i = 0; i < 600 && !done; ++i) Frame();
        EXPECT_TRUE(done.load());
        return got;
    }

    std::atomic<bool> ready{false};
    Record initRecord;
};

// Counts frames exactly: 29 of them fall short of the 0.5 s latency and the 30th reaches it. The
// second half follows one callback with the relay alive and one after it is destroyed.
TEST_F(PrimaryAdsThreadTest, StartUpCompletesAfterItsLatencyOnTheKitsThreadOrThroughTheRelay) {
    Profile(kProfile);
    Frame();
    PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(false);
    PrimaryAdsSdk::Initialize([&](const InitializationStatus&) { initRecord.Add("init")(); });
    Frame(29);  // 0.483 s
    EXPECT_TRUE(initRecord.Names().empty());
    Frame();  // 0.5 s
    EXPECT_EQ(initRecord.Names(), std::vector<std::string>{"init"});
    EXPECT_TRUE(initRecord.AllOffMain());
    EXPECT_TRUE(PrimaryAdsSdk::MainThreadEventRelay()) << "made at start-up even when unused";

    // With main-thread delivery the relay hands events to the main thread; once the relay is
    // gone they still arrive, on the kit's thread.
    PrimaryAdsSdk::SetRaiseAdEventsOnMainThread(true);
    Record r;
    InterstitialAd::Load("inter", AdRequest(), [&](auto, auto) { r.Add("via relay")(); });
    Seconds(1);
    ASSERT_EQ(r.Names().size(), 1u);
    EXPECT_TRUE(r.onMain[0]);
    Engine::Object::Destroy(PrimaryAdsSdk::MainThreadEventRelay().Get());
    Frame();
    EXPECT_FALSE(PrimaryAdsSdk::MainThreadEventRelay());
    // Main-thread delivery is still switched on here; without the relay the event falls back to
    // the kit's thread and is not lost.
    InterstitialAd::Load("inter", AdRequest(), [&](auto, auto) { r.Add("without relay")(); });
    Seconds(1);
    ASSERT_EQ(r.Names().size(), 2u);
    EXPECT_FALSE(r.onMain[1]);

    auto lines = Journal(PrimaryAdsSdk::kJournal);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "init");
    EXPECT_EQ(lines[1]["event"], "ready");
    EXPECT_NEAR(lines[1]["rt"].get<double>(), 0.5, 1e-6);
}

// Runs one load per row of a table, each after a full restart of the kit, and expects either an ad
// or the error kind named in the row.
TEST_F(PrimaryAdsThreadTest, LoadsEndInTheErrorKindOfTheirCause) {
    struct Case {
        const char* name;
        std::string profile;
        std::string unit;
        bool offline;
        // Empty means the load must succeed.
        std::optional<ErrorCode> error;
    };
    const Case cases[] = {
        {"filled", R"({"formats": {"Interstitial": {"fill": 1, "latency": 1}}})", "inter", false, std::nullopt},
        {"no fill", R"({"formats": {"Interstitial": {"fill": 0, "latency": 1}}})", "inter", false, ErrorCode::NoFill},
        {"test units always fill", R"({"formats": {"Interstitial": {"fill": 0, "latency": 1}}})",
         PrimaryAdsSdk::TestAdUnitId(TestUnit::Interstitial), false, std::nullopt},
        {"offline", R"({"formats": {"Interstitial": {"fill": 1, "latency": 1}}})", "inter", true, ErrorCode::NetworkError},
        {"no unit", R"({})", "", false, ErrorCode::InvalidRequest},
        {"failed start-up", R"({"init_fails": true})", "inter", false, ErrorCode::InternalError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the state of the row before, so this row's profile and start-up count, not the
        // last one's.
        PrimaryAdsSdk::Shutdown();
        // The row holds just the inner object; for example, {} becomes {"primary": {}}.
        Profile(std::string(R"({"primary": )") + c.profile + "}");
        // Set for every row, offline or not, because the offline row would otherwise leave the
        // network down for the rows after it.
        Engine::Application::SetInternetReachability(c.offline ? Engine::NetworkReachability::NotReachable
                                                               : Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        PrimaryAdsSdk::Initialize(nullptr);
        Seconds(1);
        std::optional<LoadAdError> error;
        std::shared_ptr<InterstitialAd> ad;
        std::atomic<bool> done{false};
        InterstitialAd::Load(c.unit, AdRequest(), [&](auto a, auto e) {
            ad = a;
            error = e;
            done = true;
        });
        // Stops just short of the 1 s latency; the two frames below carry the load past it.
        Seconds(0.98);
        // An empty ad unit is exempt, since that error need not wait for the latency.
        if (!c.error || *c.error != ErrorCode::InvalidRequest) { EXPECT_FALSE(done) << "before its latency"; }
        Frame(2);
        ASSERT_TRUE(done);
        // An ad and an error exclude each other: the ad must be there exactly when the row expects
        // no error.
        EXPECT_EQ(ad != nullptr, !c.error.has_value());
        if (c.error) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Code, *c.error);
        } else {
            EXPECT_TRUE(ad->CanShowAd());
        }
    }
}

TEST_F(PrimaryAdsThreadTest, RequestsJournalTheirExtrasAndTheUnderAgeTag) {
    // Both settings come before Start because the journal's first line, written at start-up, has
    // to show them.
    PrimaryAdsSdk::SetRequestConfiguration({TagForUnderAgeOfConsent::True});
    PrimaryAdsSdk::SetPauseAppOnBackground(true);
    Start();
    LoadNow<RewardedAd>("reward-unit");
    auto lines = Journal(PrimaryAdsSdk::kJournal);
    EXPECT_EQ(lines[0]["pause_app_on_background"], true);
    EXPECT_EQ(lines[0]["under_age"], "true");
    const auto& load = lines[2];
    EXPECT_EQ(load["event"], "load");
    EXPECT_EQ(load["format"], "Rewarded");
    EXPECT_EQ(load["unit"], "reward-unit");
    EXPECT_EQ(load["extras"], nlohmann::json({{"npa", "1"}}));
    EXPECT_EQ(load["under_age"], "true");
    EXPECT_EQ(lines[3]["event"], "loaded");
}

// Plays the part of a player: the ad takes the touches, stops game time, offers its close button
// after 2 s and stays until that button is pressed.
TEST_F(PrimaryAdsThreadTest, AnInterstitialCoversTheGameUntilItsCloseButtonIsTapped) {
    Start();
    auto ad = LoadNow<InterstitialAd>("inter");
    ASSERT_TRUE(ad);
    Record r;
    ad->OnAdFullScreenContentOpened.Subscribe(r.Add("opened"));
    ad->OnAdImpressionRecorded.Subscribe(r.Add("impression"));
    // The value is in millionths, so 15000 is 0.015. The profile names no currency for
    // interstitials, which makes USD the default.
    ad->OnAdPaid.Subscribe([&](AdValue v) {
        EXPECT_EQ(v.Value, 15000);
        EXPECT_EQ(v.CurrencyCode, "USD");
        r.Add("paid")();
    });
    ad->OnAdFullScreenContentClosed.Subscribe(r.Add("closed"));
    AdKit::AdScreen::SetInteractive(true);  // a player: nothing closes by itself

    // Taken before the show, to compare with the clock after about 12 s behind the ad.
    const float gameTime = Engine::Time::time();
    ad->Show();
    // The background state and the spent ad are visible as soon as Show returns, whereas the
    // handlers are checked after a frame.
    EXPECT_TRUE(Engine::Application::isInBackground());
    EXPECT_FALSE(ad->CanShowAd());
    Frame();
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"opened", "impression", "paid"}));
    EXPECT_TRUE(r.AllOffMain());

    // Every touch lands on the ad, none behind it.
    std::vector<Engine::RaycastResult> hits;
    Engine::EventSystem::RaycastAll({270, 480}, hits);
    ASSERT_FALSE(hits.empty());
    // The hit may be any child of the ad, so the walk goes up the parents until it meets the ad's
    // root or runs out of them.
    Engine::GameObject* top = hits[0].gameObject.Get();
    while (top->parent() && top->name != "AdFullScreen") top = top->parent();
    EXPECT_EQ(top->name, "AdFullScreen");

    Engine::Vector2 tap;
    // With the frame above this makes about 1.92 s, just under close_button_after; the next 0.2 s
    // take it to about 2.12 s.
    Seconds(1.9);
    EXPECT_FALSE(AdKit::AdScreen::CloseButtonTapPoint(tap)) << "the close button waits 2 s";
    Seconds(0.2);
    ASSERT_TRUE(AdKit::AdScreen::CloseButtonTapPoint(tap));
    EXPECT_GT(tap.x, 270);
    // Screen y grows downwards here, so a value below 480 is in the upper half.
    EXPECT_LT(tap.y, 480) << "top right";
    // Far beyond auto_close_after, which is 4, so the ad would be gone by now if interactive mode
    // did not hold it.
    Seconds(10);
    EXPECT_TRUE(AdKit::AdScreen::FullScreenShowing()) << "waits for the player";
    EXPECT_FLOAT_EQ(Engine::Time::time(), gameTime) << "game time stands still behind the ad";

    // Returns whether there was a button to press. The app is back in the foreground at once, and
    // the closed event is looked for one frame later.
    EXPECT_TRUE(AdKit::AdScreen::PressClose());
    EXPECT_FALSE(Engine::Application::isInBackground());
    Frame();
    EXPECT_EQ(r.Names().back(), "closed");
    EXPECT_EQ(Events(PrimaryAdsSdk::kJournal, "Interstitial"),
              (std::vector<std::string>{"load", "loaded", "show", "impression", "paid", "closed"}));

    // Shown once: a second show fails and says why.
    std::optional<AdError> failed;
    // Subscribed after the first show has ended, so an error seen here comes from the second.
    ad->OnAdFullScreenContentFailed.Subscribe([&](AdError e) { failed = e; });
    ad->Show();
    Frame();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Code, ErrorCode::AlreadyShown);
}

TEST_F(PrimaryAdsThreadTest, HeadlessTheAdClosesByItselfAfterTheProfilesDelay) {
    Start();
    auto ad = LoadNow<AppOpenAd>("open");
    Record r;
    ad->OnAdFullScreenContentClosed.Subscribe(r.Add("closed"));
    ad->Show();
    Seconds(3.95);
    EXPECT_TRUE(AdKit::AdScreen::FullScreenShowing());
    Seconds(0.1);
    EXPECT_FALSE(AdKit::AdScreen::FullScreenShowing());
    Frame();
    EXPECT_EQ(r.Names(), std::vector<std::string>{"closed"});
}

// The reward is due at 3 s and the close button at 2 s. In between, the reward decides, so the ad
// cannot be closed early.
TEST_F(PrimaryAdsThreadTest, ARewardedAdCountsDownGrantsItsRewardAndOnlyThenCanBeClosed) {
    Start();
    auto ad = LoadNow<RewardedAd>("reward");
    Record r;
    std::atomic<double> amount{0};
    ad->OnAdFullScreenContentClosed.Subscribe(r.Add("closed"));
    AdKit::AdScreen::SetInteractive(true);
    // The amount is stored before the name is recorded, so a test that sees the reward entry also
    // sees its amount.
    ad->Show([&](PrimaryAds::Reward reward) {
        amount = reward.Amount;
        r.Add("reward")();
    });
    // Falls between the close delay of 2 s and the reward at 3 s; the 0.55 s further down bring it
    // to 3.05 s.
    Seconds(2.5);
    Engine::Vector2 tap;
    EXPECT_FALSE(AdKit::AdScreen::CloseButtonTapPoint(tap)) << "past the close delay, but the reward is not granted";
    // Pressing has to fail as well, not just the search for a button, and no closed event may come
    // of it.
    EXPECT_FALSE(AdKit::AdScreen::PressClose());
    EXPECT_TRUE(r.Names().empty());
    Seconds(0.55);
    EXPECT_EQ(r.Names(), std::vector<std::string>{"reward"});
    EXPECT_EQ(amount.load(), 1.0);
    EXPECT_TRUE(AdKit::AdScreen::CloseButtonTapPoint(tap));
    EXPECT_TRUE(AdKit::AdScreen::PressClose());
    Frame();
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"reward", "closed"}));
    EXPECT_EQ(Events(PrimaryAdsSdk::kJournal, "Rewarded"),
              (std::vector<std::string>{"load", "loaded", "show", "impression", "paid", "reward", "closed"}));
}

// Shows a second loaded ad while the first is up, then destroys the first on screen. That ad stays
// up until its normal close and still reports its payment and closing.
TEST_F(PrimaryAdsThreadTest, OneFullScreenAdAtATimeAndADestroyedAdStillReportsItsClose) {
    Start();
    auto first = LoadNow<InterstitialAd>("inter");
    auto second = LoadNow<InterstitialAd>("inter");
    Record r;
    first->OnAdFullScreenContentClosed.Subscribe(r.Add("first closed"));
    first->OnAdPaid.Subscribe([&](AdValue) { r.Add("first paid")(); });
    std::optional<AdError> failed;
    second->OnAdFullScreenContentFailed.Subscribe([&](AdError e) { failed = e; });
    first->Show();
    // The second ad is loaded and unused; what stops it is the first one on screen.
    EXPECT_FALSE(second->CanShowAd());
    second->Show();
    first->Destroy();  // while on screen
    Frame();
    ASSERT_TRUE(failed);
    // The first ad has sent the app to the background, and that is the reason the second one is
    // given.
    EXPECT_EQ(failed->Code, ErrorCode::AppNotForeground);
    // Carries the first ad past its automatic close at 4 s, although it was destroyed long before.
    Seconds(4.1);
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"first paid", "first closed"}));
    EXPECT_TRUE(first->IsDestroyed());

    // A destroyed ad is silent: its load callback is the last it raises.
    auto third = LoadNow<InterstitialAd>("inter");
    third->OnAdFullScreenContentOpened.Subscribe(r.Add("third opened"));
    // Destroyed before it was shown, unlike the first ad, so showing it must raise nothing and the
    // last recorded name stays as it was.
    third->Destroy();
    third->Show();
    Frame();
    EXPECT_EQ(r.Names().back(), "first closed");
}

TEST_F(PrimaryAdsThreadTest, DestroyingAnAdReleasesHandlersThatHoldIt) {
    Start();
    // A handler that holds its own ad is a cycle; destroying the ad breaks it, even when that
    // handler held the last reference.
    auto ad = LoadNow<InterstitialAd>("inter");
    std::weak_ptr<InterstitialAd> weak = ad;
    // The handler copies the shared pointer: the ad owns the event, the event owns the handler,
    // and the handler owns the ad.
    ad->OnAdPaid.Subscribe([ad](AdValue) {});
    // Needed because the test gives up its own reference next and has no other way to call
    // Destroy.
    InterstitialAd* raw = ad.get();
    ad.reset();
    // Proves that the cycle alone keeps the ad alive, without which the last check would show
    // nothing.
    ASSERT_FALSE(weak.expired());
    // Dropping the handlers releases the last reference, so the ad is gone when this returns and
    // raw must not be used again.
    raw->Destroy();
    EXPECT_TRUE(weak.expired());

    // The same cycle for a banner, which is constructed directly and needs no load first.
    auto banner = std::make_shared<BannerView>("banner", AdSize::Banner(), AdPosition::Top);
    std::weak_ptr<BannerView> weakBanner = banner;
    banner->OnBannerAdLoaded.Subscribe([banner] {});
    BannerView* rawBanner = banner.get();
    banner.reset();
    rawBanner->Destroy();
    EXPECT_TRUE(weakBanner.expired());
}

// With fill and show_fail both 1, the load succeeds and the failure comes at the show. The ad is
// used up although it never appeared, and the app never leaves the foreground.
TEST_F(PrimaryAdsThreadTest, AProfileShowFailureSpendsTheAd) {
    Profile(R"({"primary": {"formats": {"Interstitial": {"fill": 1, "latency": 1, "show_fail": 1}}}})");
    PrimaryAdsSdk::Initialize(nullptr);
    Seconds(1);
    auto ad = LoadNow<InterstitialAd>("inter");
    std::optional<AdError> failed;
    ad->OnAdFullScreenContentFailed.Subscribe([&](AdError e) { failed = e; });
    ad->Show();
    Frame();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Code, ErrorCode::ShowFailed);
    EXPECT_FALSE(AdKit::AdScreen::FullScreenShowing());
    EXPECT_FALSE(Engine::Application::isInBackground());
    EXPECT_FALSE(ad->CanShowAd());
}

// Follows two banners at once: one shows itself after loading, the other is hidden before its load
// and is switched on and off to test how time on screen is counted.
TEST_F(PrimaryAdsThreadTest, BannerViewsShowWhenLoadedUnlessHiddenAndCountOneImpressionPerAd) {
    Start();
    BannerView banner("banner", AdSize::AnchoredAdaptive(AdSize::FullWidth), AdPosition::Bottom);
    BannerView mrec("mrec", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    EXPECT_EQ(banner.GetSize().width, 360);
    EXPECT_EQ(banner.GetSize().height, 54);
    // The 360 above is not in pixels; converted, it spans the whole screen.
    EXPECT_FLOAT_EQ(banner.GetWidthInPixels(), float(Engine::Screen::width()));
    Record r;
    banner.OnBannerAdLoaded.Subscribe(r.Add("banner loaded"));
    banner.OnAdImpressionRecorded.Subscribe(r.Add("banner impression"));
    mrec.OnBannerAdLoaded.Subscribe(r.Add("mrec loaded"));
    mrec.OnAdImpressionRecorded.Subscribe(r.Add("mrec impression"));
    mrec.Hide();  // hidden before it has loaded
    banner.LoadAd(AdRequest());
    mrec.LoadAd(AdRequest());
    Seconds(0.5);
    Frame();
    // Both loads are reported, hidden or not, and neither view has earned an impression yet.
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"banner loaded", "mrec loaded"}));
    Seconds(1);  // an ad counts once it has been on screen for a second
    EXPECT_EQ(r.Names().back(), "banner impression");
    // Counts under the Record's own lock, because the names are read in place and not copied.
    auto mrecImpressions = [&] {
        std::lock_guard lock(r.m);
        return std::count(r.names.begin(), r.names.end(), "mrec impression");
    };
    mrec.Show();
    // Half the second that an impression needs. The hidden second after it must not be added to
    // the count.
    Seconds(0.5);
    mrec.Hide();
    Seconds(1);
    EXPECT_EQ(mrecImpressions(), 0) << "half a second on screen earns nothing";
    mrec.Show();
    // Showing a visible banner again must not earn a second impression, though the journal does
    // note the call.
    mrec.Show();
    Seconds(1.05);
    EXPECT_EQ(mrecImpressions(), 1);
    Seconds(3);
    EXPECT_EQ(mrecImpressions(), 1) << "one impression per loaded ad";
    // The journal follows the calls as well as the results: it opens with the hide made before the
    // load and holds a line for each of the three shows.
    EXPECT_EQ(Events(PrimaryAdsSdk::kJournal, "MREC"),
              (std::vector<std::string>{"banner_hide", "load", "loaded", "banner_show", "banner_hide", "banner_show",
                                        "banner_show", "impression", "paid"}));
    auto lines = Journal(PrimaryAdsSdk::kJournal);
    for (const auto& l : lines)
        if (l["event"] == "paid" && l["format"] == "Banner") {
            EXPECT_EQ(l["micros"], 900);
            EXPECT_EQ(l["currency"], "EUR");
        }
    banner.Destroy();
    // A load on a destroyed banner does nothing, so the destroy line remains the last one for this
    // format.
    banner.LoadAd(AdRequest());
    Seconds(1);
    EXPECT_EQ(Events(PrimaryAdsSdk::kJournal, "Banner").back(), "banner_destroy");
}

// Changes the state once by hand and once through an ad, and expects the same pair of events from
// both.
TEST_F(PrimaryAdsThreadTest, TheAppStateNotifierReportsBackgroundAndForegroundOnTheKitsThread) {
    Start();
    Record r;
    AppStateEventNotifier::AppStateChanged().Subscribe(
        [&](AppState s) { r.Add(s == AppState::Background ? "background" : "foreground")(); });
    Engine::Application::SetInBackground(true);
    // Gives the notifier a frame to report the background before the state changes back.
    Frame();
    Engine::Application::SetInBackground(false);
    Frame();
    // A full-screen ad sends the app to the background as well.
    auto ad = LoadNow<InterstitialAd>("inter");
    ad->Show();
    // Long enough for the ad to close by itself at 4 s, which brings the second foreground event.
    Seconds(4.1);
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    EXPECT_TRUE(r.AllOffMain());
}

TEST_F(PrimaryAdsThreadTest, TestUnitsArePublishedOnePerFormatWithBannerAndMrecSharingOne) {
    const char* ids[] = {PrimaryAdsSdk::TestAdUnitId(TestUnit::Banner), PrimaryAdsSdk::TestAdUnitId(TestUnit::Interstitial),
                         PrimaryAdsSdk::TestAdUnitId(TestUnit::Rewarded), PrimaryAdsSdk::TestAdUnitId(TestUnit::AppOpen),
                         PrimaryAdsSdk::TestAdUnitId(TestUnit::Native)};
    for (size_t i = 0; i < 5; ++i) {
        // Stops the test on a null id before it reaches the calls below.
        ASSERT_TRUE(ids[i]);
        EXPECT_TRUE(PrimaryAdsSdk::IsTestAdUnit(ids[i]));
        // Compares the text, not the pointers, and takes each pair once, so five ids make ten
        // comparisons.
        for (size_t j = 0; j < i; ++j) EXPECT_STRNE(ids[i], ids[j]);
    }
    EXPECT_FALSE(PrimaryAdsSdk::IsTestAdUnit("inter"));
}

}  // namespace
