/*
 * Loads and shows the full-screen formats through one shared path; the format classes at the end
 * only choose the type and pass on the reward handler. LoadFullScreen draws an outcome and, after
 * its latency, hands the callback an ad or an error. ShowAd then moves the FullScreenState from
 * Loaded through Showing to Done, driven by the callbacks it gives to the screen. KitMutex guards
 * phase and destroyed flags, while the screen is covered and events are raised outside it. Tasks
 * and callbacks share ownership of the state, so it outlives the ad object while they need it.
 */
#include "kits/primary_ads/FullScreenAd.h"

#include "kits/ad_screen/AdScreen.h"
#include "kits/primary_ads/AppOpenAd.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/PrimaryAdsKit.h"
#include "kits/primary_ads/RewardedAd.h"

namespace PrimaryAds {

namespace {

using detail::FullScreenState;
using detail::KitMutex;
using Phase = FullScreenState::Phase;

// `Ad` is the class handed to the callback, `format` what the draw and the journal see; a caller
// must pass a matching pair. On failure the callback gets a null ad and the error, on success the
// ad and no error.
template <class Ad>
void LoadFullScreen(AdKit::Format format, const std::string& unit, const AdRequest& request,
                    typename Ad::LoadCallback callback) {
    detail::LoadOutcome outcome;
    {
        std::lock_guard lock(KitMutex());
        outcome = detail::DrawLoad(format, unit, request);
    }
    // Everything is captured by value, as the caller's strings may be gone when the latency has
    // passed. Without a callback the result is still journalled, but no ad object is made.
    detail::Post(outcome.latency, [format, unit, outcome, callback = std::move(callback)] {
        if (!outcome.filled) {
            detail::Write(detail::ErrorLine("load_failed", format, unit, outcome.error));
            if (callback) detail::Deliver([callback, e = outcome.error] { callback(nullptr, e); });
            return;
        }
        auto state = std::make_shared<FullScreenState>();
        state->format = format;
        state->unit = unit;
        state->testAd = outcome.testAd;
        state->value = outcome.value;
        detail::Write(detail::AdLine("loaded", format, unit));
        if (callback) {
            // The ad object is made only inside the delivered call, so a callback that does not
            // keep the pointer lets the ad be destroyed as soon as it returns.
            detail::Deliver([callback, state] { callback(std::make_shared<Ad>(state), std::nullopt); });
        }
    });
}

// A destroyed ad raises nothing more, so its handlers can go: whatever they hold (the ad
// itself, say) is released. Not under KitMutex: a released handler may destroy an ad.
void ForgetSubscribers(FullScreenState& s) {
    s.paidEvent.Clear();
    s.impressionEvent.Clear();
    s.openedEvent.Clear();
    s.closedEvent.Clear();
    s.failedEvent.Clear();
}

// Raises on the kit's thread (or through the relay) unless the ad was destroyed first.
void RaiseLater(const std::shared_ptr<FullScreenState>& s, std::function<void()> raise) {
    // The destroyed flag is read when the task runs, not when it is queued, so a Destroy in
    // between still silences the event.
    detail::Post(0, [s, raise = std::move(raise)] {
        {
            std::lock_guard lock(KitMutex());
            if (s->destroyed) return;
        }
        detail::Deliver(raise);
    });
}

}  // namespace

// The references must be taken from m_state: the parameter `state` is already empty after the
// move.
FullScreenAd::FullScreenAd(std::shared_ptr<detail::FullScreenState> state)
    : m_state(std::move(state)),
      OnAdPaid(m_state->paidEvent),
      OnAdImpressionRecorded(m_state->impressionEvent),
      OnAdFullScreenContentOpened(m_state->openedEvent),
      OnAdFullScreenContentClosed(m_state->closedEvent),
      OnAdFullScreenContentFailed(m_state->failedEvent) {}

// For an ad on screen this only marks it for later; the state lives on in the screen's callbacks
// until it closes.
FullScreenAd::~FullScreenAd() { Destroy(); }

// True only for the moment of the call, so ShowAd tests the same conditions again under its own
// lock.
bool FullScreenAd::CanShowAd() const {
    std::lock_guard lock(KitMutex());
    return !m_state->destroyed && m_state->phase == Phase::Loaded && !AdKit::AdScreen::FullScreenShowing();
}

void FullScreenAd::Destroy() {
    // Held here: a released handler may own this very object, which then goes mid-call.
    const auto state = m_state;
    {
        std::lock_guard lock(KitMutex());
        // Tested before anything is marked: setting `destroyed` now would silence events of the
        // running show and clear the closed handler.
        if (state->phase == Phase::Showing) {
            state->destroyWhenClosed = true;  // the player is watching it: it goes when it closes
            return;
        }
        if (state->destroyed) return;
        state->destroyed = true;
    }
    ForgetSubscribers(*state);
}

bool FullScreenAd::IsDestroyed() const {
    std::lock_guard lock(KitMutex());
    return m_state->destroyed;
}

const std::string& FullScreenAd::GetAdUnitID() const { return m_state->unit; }

// Works in three steps: check and claim the ad under the lock, cover the screen without it, then
// either queue the events or give the claim back. A refusal reaches the game as the failed event,
// not as a return value.
void FullScreenAd::ShowAd(std::function<void(Reward)> onUserEarnedReward) {
    auto s = m_state;
    AdKit::AdScreen::FullScreenLook look;
    {
        std::lock_guard lock(KitMutex());
        AdError error;
        bool refused = true;
        // The order matters: the show failure is drawn last, so only a show that could otherwise
        // go ahead uses up a draw. When another ad is in the way the phase stays Loaded, and the
        // show can be tried again later.
        if (s->destroyed || s->phase != Phase::Loaded)
            error = {ErrorCode::AlreadyShown, {}, "The ad has already been shown or destroyed."};
        else if (AdKit::AdScreen::FullScreenShowing())
            error = {ErrorCode::AppNotForeground, {}, "Another full-screen ad is showing."};
        else if (detail::DrawShowFailure(s->format))
            error = {ErrorCode::ShowFailed, {}, "The ad failed to present."};
        else
            refused = false;
        if (refused) {
            // A fresh ad that failed to present cannot be shown again.
            if (!s->destroyed && s->phase == Phase::Loaded && error.Code == ErrorCode::ShowFailed) s->phase = Phase::Done;
            detail::Write(detail::ErrorLine("show_failed", s->format, s->unit, error));
            RaiseLater(s, [s, error] { s->failedEvent.Raise(error); });
            return;
        }
        // Claimed before the lock is released, so a second ShowAd is refused and a Destroy waits
        // for the close.
        s->phase = Phase::Showing;
        const PrimaryAdsProfile& p = detail::Profile();
        look.format = AdKit::FormatName(s->format);
        look.network = detail::kNetworkName;
        look.unit = s->unit;
        look.testAd = s->testAd;
        look.closeButtonAfter = p.closing.closeButtonAfter;
        look.autoClose = p.closing.headlessAutoClose;
        look.autoCloseAfter = p.closing.autoCloseAfter;
        // Keeps the time above zero: a profile value of 0 becomes 0.001 s. Other formats leave the
        // field at its default.
        if (s->format == AdKit::Format::Rewarded) look.rewardAfter = std::max(p.closing.rewardAfter, 1e-3);
        detail::Write(detail::AdLine("show", s->format, s->unit));
    }

    AdKit::AdScreen::FullScreenCallbacks callbacks;
    if (s->format == AdKit::Format::Rewarded) {
        callbacks.onRewardEarned = [s, onUserEarnedReward] {
            Reward reward;
            {
                std::lock_guard lock(KitMutex());
                // Read when the reward is earned, so a profile changed during the show applies.
                reward = detail::Profile().reward;
            }
            Services::Journal::Fields line = detail::AdLine("reward", s->format, s->unit);
            line["type"] = reward.Type;
            line["amount"] = reward.Amount;
            detail::Write(line);
            // The journal line above is written with or without a handler; the handler itself is
            // skipped if the ad is destroyed before the task runs.
            if (onUserEarnedReward) RaiseLater(s, [onUserEarnedReward, reward] { onUserEarnedReward(reward); });
        };
    }
    callbacks.onClosed = [s] {
        {
            std::lock_guard lock(KitMutex());
            s->phase = Phase::Done;
            // Carries out a Destroy that came during the show. It shares the lock with the phase
            // change, so no caller sees the ad closed but not yet destroyed.
            if (s->destroyWhenClosed) s->destroyed = true;
        }
        detail::Write(detail::AdLine("closed", s->format, s->unit));
        // Raised even for an ad destroyed while on screen: the game must learn it has closed.
        detail::Post(0, [s] {
            detail::Deliver([s] {
                // The closed event has to be raised before the subscribers are cleared, or a game
                // that destroyed the ad during the show would never hear that it closed.
                s->closedEvent.Raise();
                bool destroyed;
                {
                    std::lock_guard lock(KitMutex());
                    destroyed = s->destroyed;
                }
                if (destroyed) ForgetSubscribers(*s);
            });
        });
    };
    // Not under the kit's lock: covering the game changes the application state, whose
    // notifier posts to this kit.
    if (!AdKit::AdScreen::PresentFullScreen(look, std::move(callbacks))) {
        const AdError error{ErrorCode::AppNotForeground, {}, "Another full-screen ad is showing."};
        {
            std::lock_guard lock(KitMutex());
            // Another ad took the screen between the check and this call. The claim is undone, so
            // this ad can be shown later.
            s->phase = Phase::Loaded;
        }
        detail::Write(detail::ErrorLine("show_failed", s->format, s->unit, error));
        RaiseLater(s, [s, error] { s->failedEvent.Raise(error); });
        return;
    }
    const AdValue value = s->value;
    RaiseLater(s, [s] { s->openedEvent.Raise(); });
    // Queued after the opened event to keep the order opened, impression, paid. It has its own
    // check for destruction because the journal lines must be skipped too, not just the events.
    detail::Post(0, [s, value] {
        {
            std::lock_guard lock(KitMutex());
            if (s->destroyed) return;
        }
        detail::Write(detail::AdLine("impression", s->format, s->unit));
        detail::Write(detail::PaidLine(s->format, s->unit, value));
        detail::Deliver([s] { s->impressionEvent.Raise(); });
        detail::Deliver([s, value] { s->paidEvent.Raise(value); });
    });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<InterstitialAd>(AdKit::Format::Interstitial, adUnitId, request, std::move(callback));
}
// No reward handler is needed: ShowAd sets the reward callback for the rewarded format alone.
void InterstitialAd::Show() { ShowAd(nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<RewardedAd>(AdKit::Format::Rewarded, adUnitId, request, std::move(callback));
}
// An empty function is allowed; the reward is then journalled but nobody is told.
void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<AppOpenAd>(AdKit::Format::AppOpen, adUnitId, request, std::move(callback));
}
void AppOpenAd::Show() { ShowAd(nullptr); }

}  // namespace PrimaryAds
