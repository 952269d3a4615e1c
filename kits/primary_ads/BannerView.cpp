/*
 * Runs the life of a banner: loading, showing, hiding, counting its impression and destroying it.
 * State lives in a shared BannerState guarded by KitMutex, which posted tasks hold as well, so
 * they can finish after the view object is gone. Each change notes whether the banner was on
 * screen, alters the state and calls Refresh, which redraws the slot and may start the viewability
 * watch. Two counters, loadSeq and screenSeq, let a late task recognise that its load or its stay
 * on screen is over.
 */
#include "kits/primary_ads/BannerView.h"

#include "kits/ad_screen/AdScreen.h"
#include "kits/ad_screen/Viewability.h"
#include "kits/primary_ads/PrimaryAdsKit.h"

namespace PrimaryAds {

namespace {

using detail::BannerState;
using detail::KitMutex;

// Anchors are fractions of the screen with y pointing up, so the top edge is 1. A value outside
// the enumeration falls through to bottom centre.
Engine::Vector2 AnchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

// What the screen shows for the view (KitMutex held).
AdKit::AdScreen::SlotLook LookOf(const BannerState& s) {
    AdKit::AdScreen::SlotLook look;
    look.visible = !s.destroyed && s.visible && s.loaded;
    look.anchor = AnchorOf(s.position);
    look.widthDp = float(s.size.width);
    look.heightDp = float(s.size.height);
    look.card = {0.86f, 0.92f, 1.0f, 1};
    look.title = std::string(s.testAd ? "Test Ad  ·  " : "") + "Primary network  ·  " + AdKit::FormatName(s.format);
    look.detail = s.unit;
    return look;
}

// The same condition decides look.visible in LookOf; the two must change together, or impressions
// would be counted for a banner that is not drawn.
bool OnScreen(const BannerState& s) { return !s.destroyed && s.visible && s.loaded; }

// Applies a change of the view's state to the screen, and starts the viewability clock when
// a fresh ad has come on screen (KitMutex held). `wasOnScreen` is OnScreen before the change.
void Refresh(const std::shared_ptr<BannerState>& s, bool wasOnScreen, bool freshAd = false) {
    const bool onScreen = OnScreen(*s);
    // Moves on whenever the banner enters or leaves the screen or gets a new ad, which ends any
    // watch begun earlier.
    if (onScreen != wasOnScreen || freshAd) ++s->screenSeq;
    AdKit::AdScreen::UpdateSlot(s->slot, LookOf(*s));
    // A second Show on a visible banner changes nothing and stops here, so it does not start
    // another watch for the same ad.
    if (!onScreen || s->impressionDone || (onScreen == wasOnScreen && !freshAd)) return;
    const uint64_t load = s->loadSeq, screen = s->screenSeq;
    // Hiding and showing again within the second leaves the banner visible but raises screenSeq by
    // 2: this watch dies, and the one begun by the second change counts from zero.
    auto live = [s, load, screen] {
        std::lock_guard lock(KitMutex());
        return OnScreen(*s) && s->loadSeq == load && s->screenSeq == screen && !s->impressionDone;
    };
    AdKit::WatchViewable(detail::Post, detail::kViewableSeconds, live, [s, load, screen] {
        AdValue value;
        {
            std::lock_guard lock(KitMutex());
            // Checked again in the same lock that sets impressionDone, so one ad cannot be counted
            // twice. The value is copied here because a later load may overwrite it.
            if (!OnScreen(*s) || s->loadSeq != load || s->screenSeq != screen || s->impressionDone) return;
            s->impressionDone = true;
            value = s->value;
        }
        detail::Write(detail::AdLine("impression", s->format, s->unit));
        detail::Write(detail::PaidLine(s->format, s->unit, value));
        detail::Deliver([s] { s->impressionEvent.Raise(); });
        detail::Deliver([s, value] { s->paidEvent.Raise(value); });
    });
}

}  // namespace

// The event references point into m_state, which is declared before them in the class and is
// therefore built first.
BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : m_state(std::make_shared<BannerState>()),
      OnBannerAdLoaded(m_state->loadedEvent),
      OnBannerAdLoadFailed(m_state->loadFailedEvent),
      OnAdPaid(m_state->paidEvent),
      OnAdImpressionRecorded(m_state->impressionEvent) {
    // Resolved before it is stored, because the format, the slot and the pixel sizes are all
    // worked out from the final size.
    if (size.width == AdSize::FullWidth) size = AdSize::AnchoredAdaptive(AdSize::FullWidth);
    m_state->unit = adUnitId;
    m_state->size = size;
    m_state->position = position;
    m_state->format = size == AdSize::MediumRectangle() ? AdKit::Format::MREC : AdKit::Format::Banner;
    std::lock_guard lock(KitMutex());
    m_state->slot = AdKit::AdScreen::AddSlot(LookOf(*m_state));
    detail::TrackBanner(m_state);
}

BannerView::~BannerView() { Destroy(); }

// The outcome is drawn at once but takes effect only after its latency; until then the present ad
// stays.
void BannerView::LoadAd(const AdRequest& request) {
    auto s = m_state;
    std::lock_guard lock(KitMutex());
    if (s->destroyed) return;
    const detail::LoadOutcome outcome = detail::DrawLoad(s->format, s->unit, request);
    // If load 1 takes 3 s and load 2 takes 1 s, load 2 lands first; load 1 then finds loadSeq at 2
    // and ends without raising an event.
    const uint64_t seq = ++s->loadSeq;
    detail::Post(outcome.latency, [s, seq, outcome] {
        {
            std::lock_guard l(KitMutex());
            if (s->destroyed || s->loadSeq != seq) return;  // destroyed, or a newer load replaced it
            const bool was = OnScreen(*s);
            s->loaded = outcome.filled;
            s->testAd = outcome.testAd;
            if (outcome.filled) {
                s->value = outcome.value;
                // Each filled load may earn its own impression. This must precede Refresh, which
                // starts no watch while the flag is set.
                s->impressionDone = false;
            }
            Refresh(s, was, outcome.filled);
        }
        if (!outcome.filled) {
            detail::Write(detail::ErrorLine("load_failed", s->format, s->unit, outcome.error));
            detail::Deliver([s, e = outcome.error] { s->loadFailedEvent.Raise(e); });
            return;
        }
        detail::Write(detail::AdLine("loaded", s->format, s->unit));
        detail::Deliver([s] { s->loadedEvent.Raise(); });
    });
}

// Before an ad has loaded this only records the wish; the banner appears when a load fills.
void BannerView::Show() {
    std::lock_guard lock(KitMutex());
    if (m_state->destroyed) return;
    const bool was = OnScreen(*m_state);
    m_state->visible = true;
    detail::Write(detail::AdLine("banner_show", m_state->format, m_state->unit));
    Refresh(m_state, was);
}

// The ad stays loaded, so Show brings back the same one. If its impression was not counted yet,
// the full time on screen starts over.
void BannerView::Hide() {
    std::lock_guard lock(KitMutex());
    if (m_state->destroyed) return;
    const bool was = OnScreen(*m_state);
    m_state->visible = false;
    detail::Write(detail::AdLine("banner_hide", m_state->format, m_state->unit));
    Refresh(m_state, was);
}

void BannerView::Destroy() {
    const auto s = m_state;  // a released handler may own this very view
    {
        std::lock_guard lock(KitMutex());
        // Makes a repeated call harmless, as when the destructor follows an explicit Destroy.
        // Tasks still waiting see the flag and stop.
        if (s->destroyed) return;
        s->destroyed = true;
        detail::Write(detail::AdLine("banner_destroy", s->format, s->unit));
        AdKit::AdScreen::RemoveSlot(s->slot);
    }
    // Nothing more is raised: the handlers go, with whatever they hold (not under KitMutex,
    // since what they release may destroy another view).
    s->loadedEvent.Clear();
    s->loadFailedEvent.Clear();
    s->paidEvent.Clear();
    s->impressionEvent.Clear();
}

bool BannerView::IsDestroyed() const {
    std::lock_guard lock(KitMutex());
    return m_state->destroyed;
}
// Unit, size and position are set in the constructor and not changed by the methods here, so these
// getters take no lock.
const std::string& BannerView::GetAdUnitID() const { return m_state->unit; }
AdSize BannerView::GetSize() const { return m_state->size; }
AdPosition BannerView::GetPosition() const { return m_state->position; }
// At a density of 2, a width of 320 gives 640 pixels.
float BannerView::GetWidthInPixels() const { return float(m_state->size.width) * AdKit::AdScreen::Density(); }
float BannerView::GetHeightInPixels() const { return float(m_state->size.height) * AdKit::AdScreen::Density(); }

}  // namespace PrimaryAds
