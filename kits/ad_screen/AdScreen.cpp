/*
 * Keeps one shared model of the ads on screen and a canvas component that mirrors it. Slot calls
 * change a list under a mutex and raise a version number; the component compares that number each
 * frame and copies the list only when it has moved. A full-screen ad takes a second path without
 * the lock: presenting fills its record and shows it, Tick advances reward, close button and
 * automatic closing by real time, and closing clears the state before telling the caller.
 */
#include "kits/ad_screen/AdScreen.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// [1] the model (slots, any thread; the full-screen ad, main thread)
// [2] the canvas that draws it (main thread)
// [3] the public calls

namespace AdKit {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// ------------------------------------------------------------------------------ [1] model

struct Slot {
    int id;
    AdScreen::SlotLook look;
};

// State of the one ad that can be up. It is replaced by a fresh value at each presentation, so no
// flag or countdown carries over from the ad before.
struct FullScreen {
    bool active = false;
    AdScreen::FullScreenLook look;
    AdScreen::FullScreenCallbacks callbacks;
    // A RealNow reading; Tick derives every delay from its distance to the present.
    double shownAt = 0;
    bool rewardGranted = false;
    bool closeShown = false;
    // Tick's count is at least 1 while a reward is pending, so -1 never matches and the first tick
    // writes the label.
    int secondsShown = -1;  // the countdown's last text, so the label changes once a second
    // True only when this ad made the switch to the background, so closing it undoes no one else's
    // switch.
    bool wentToBackground = false;
};

class AdScreenView;

struct Model {
    std::mutex mutex;  // guards slots and nextSlot
    std::vector<Slot> slots;
    int nextSlot = 0;
    // Raised with the mutex held after a slot change; the view compares it with the last value it
    // saw.
    std::atomic<uint64_t> version{1};
    // Mirrors fullScreen.active as an atomic, so FullScreenShowing can answer without touching the
    // main-thread record.
    std::atomic<bool> fullScreenShowing{false};
    std::atomic<bool> interactive{false};
    FullScreen fullScreen;                 // main thread
    Engine::Handle<AdScreenView> view;     // main thread
};

Model& M() {
    static Model m;
    return m;
}

// Unscaled time keeps running while the ad holds the app in the background; with game time the
// countdown would stand still.
double RealNow() { return Engine::Runtime::Get().unscaledTime(); }

constexpr Color kShade{0.05f, 0.06f, 0.09f, 1};
constexpr Color kFullCard{0.16f, 0.2f, 0.32f, 1};
constexpr Color kAccent{0.98f, 0.77f, 0.2f, 1};
constexpr Color kInk{0.1f, 0.11f, 0.14f, 1};
constexpr Color kPaper{0.96f, 0.97f, 1, 1};

GameObject* Child(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    Engine::RectTransform::Of(go);
    return go;
}

// Callers pass a zero size with anchors set apart to fill the span between them, and a pixel size
// where the anchors meet. The slot strip mixes both: its width comes from the anchors, its height
// from the size.
void Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 pos = {}) {
    auto* rt = Engine::RectTransform::Of(go);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
}

Engine::Image* AddImage(GameObject* go, Color color, bool raycast) {
    auto* image = go->AddComponent<Engine::Image>();
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

Engine::Text* AddText(GameObject* go, int size, Color color, bool bold) {
    auto* text = go->AddComponent<Engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->bold = bold;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    // Labels lie over cards and the close button, so they must not catch the touch meant for what
    // is beneath.
    text->raycastTarget = false;
    return text;
}

// ------------------------------------------------------------------------ [2] the canvas

class AdScreenView final : public Engine::Component {
public:
    void Update() override {
        Model& m = M();
        const uint64_t v = m.version.load(std::memory_order_acquire);
        if (v != m_seen) {
            // Recorded before the list is copied. A change that lands during the sync raises the
            // version again, so the next frame picks it up.
            m_seen = v;
            SyncSlots();
        }
        if (m.fullScreen.active) Tick();
    }

    // Expects the model's full-screen record to be filled in already, shownAt included, because it
    // copies the texts from there and ticks at once.
    void Present() {
        if (!m_full.root) BuildFullScreen();
        const FullScreen& fs = M().fullScreen;
        m_full.format->text = fs.look.format == "AppOpen" ? "App Open" : fs.look.format;
        m_full.network->text = fs.look.network + (fs.look.source.empty() ? "" : "  ·  won by " + fs.look.source);
        m_full.unit->text = "unit " + fs.look.unit + (fs.look.testAd ? "   [Test Ad]" : "");
        m_full.countdown->text = fs.look.rewardAfter > 0 ? "" : "Advertisement";
        // The objects are reused from ad to ad, so the button may still be on from the previous
        // one.
        m_full.close->SetActive(false);
        m_full.root->SetActive(true);
        // In front of whatever slots were made since.
        m_full.root->SetAsLastSibling();
        // Puts up the first countdown text without waiting for the next Update: a 10 second reward
        // starts with "Reward in 10 s".
        Tick();
    }

    void Dismiss() {
        if (m_full.root) m_full.root->SetActive(false);
    }

    // Asks for activeInHierarchy because Dismiss hides only the root and leaves the button's own
    // flag on. r is untouched when the result is false.
    bool CloseRect(Engine::Rect& r) const {
        if (!m_full.root || !m_full.close || !m_full.close->activeInHierarchy()) return false;
        r = Engine::RectTransform::Of(m_full.close)->GetScreenRect();
        return true;
    }

    void OnClosePressed();

private:
    struct SlotObjects {
        int id;
        GameObject* root;
        GameObject* strip;
        Engine::Image* stripImage;
        GameObject* card;
        Engine::Image* cardImage;
        Engine::Text* title;
        Engine::Text* detail;
    };
    struct FullObjects {
        GameObject* root = nullptr;
        Engine::Text* format = nullptr;
        Engine::Text* network = nullptr;
        Engine::Text* unit = nullptr;
        Engine::Text* countdown = nullptr;
        GameObject* close = nullptr;
    };

    // Brings the slot objects in line with the model by id. With objects for 1 and 2 and slots 1
    // and 3, it destroys 2, builds 3 and applies the looks of 1 and 3.
    void SyncSlots() {
        Model& m = M();
        std::vector<Slot> slots;
        {
            // Held only for the copy, so other threads do not wait while interface objects are
            // built.
            std::lock_guard lock(m.mutex);
            slots = m.slots;
        }
        std::erase_if(m_slots, [&](const SlotObjects& o) {
            for (const Slot& s : slots)
                if (s.id == o.id) return false;
            GameObject::Destroy(o.root);
            return true;
        });
        for (const Slot& s : slots) {
            SlotObjects* objects = nullptr;
            for (auto& o : m_slots)
                if (o.id == s.id) objects = &o;
            // Adding an entry may move the vector's storage, so the pointer is used only within
            // this pass and looked up again for the next slot.
            if (!objects) objects = &m_slots.emplace_back(BuildSlot(s.id));
            Apply(*objects, s.look);
        }
        // Full-screen ads stay in front of every slot.
        if (m_full.root) m_full.root->SetAsLastSibling();
    }

    // Creation order is drawing order: the strip comes before the card, so it lies behind it.
    // Colours, texts and font sizes set here are placeholders until Apply runs.
    SlotObjects BuildSlot(int id) {
        SlotObjects o{};
        o.id = id;
        o.root = Child("AdSlot", gameObject());
        Engine::RectTransform::Of(o.root)->Stretch();
        o.strip = Child("Strip", o.root);
        o.stripImage = AddImage(o.strip, Color::Black(), true);
        o.card = Child("Ad", o.root);
        o.cardImage = AddImage(o.card, kPaper, true);
        GameObject* title = Child("Title", o.card);
        Place(title, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        o.title = AddText(title, 14, kInk, true);
        GameObject* detail = Child("Detail", o.card);
        Place(detail, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0});
        o.detail = AddText(detail, 11, kInk, false);
        return o;
    }

    void Apply(SlotObjects& o, const AdScreen::SlotLook& look) {
        o.root->SetActive(look.visible);
        // A hidden slot's other objects keep their old look; the sync that shows it again applies
        // the whole look.
        if (!look.visible) return;
        const float d = AdScreen::Density();
        const Vector2 size{look.widthDp * d, look.heightDp * d};
        // The anchor serves as pivot too, which keeps the card on the screen: (1, 1) lays its
        // upper right corner on the screen's upper right corner.
        Place(o.card, look.anchor, look.anchor, look.anchor, size);
        o.cardImage->color = look.card;
        o.strip->SetActive(look.fullWidthBackground);
        Place(o.strip, {0, look.anchor.y}, {1, look.anchor.y}, {0.5f, look.anchor.y}, {0, size.y});
        o.stripImage->color = look.background;
        o.title->text = look.title;
        o.detail->text = look.detail;
        // Text that fits the strip: a banner 50 dp high has room for two short lines.
        o.title->fontSize = int(std::lround(std::min(size.y * 0.3f, 15.0f * d)));
        // The height share rules for low slots and the dp cap for tall ones. At density 3, a 50 dp
        // banner is 150 pixels high and gets 33 for this line and 45 for the title; a 250 dp card
        // gets the same two sizes through the caps.
        o.detail->fontSize = int(std::lround(std::min(size.y * 0.22f, 11.0f * d)));
    }

    // Runs once for each view, at the first full-screen ad, so sizes taken from Density here stay
    // for the later ads.
    void BuildFullScreen() {
        const float d = AdScreen::Density();
        m_full.root = Child("AdFullScreen", gameObject());
        Engine::RectTransform::Of(m_full.root)->Stretch();
        // The shade takes every touch: nothing behind a full-screen ad can be pressed.
        AddImage(m_full.root, kShade, true);

        GameObject* card = Child("Card", m_full.root);
        Place(card, {0.08f, 0.25f}, {0.92f, 0.75f}, {0.5f, 0.5f}, {0, 0});
        AddImage(card, kFullCard, true);
        GameObject* format = Child("Format", card);
        Place(format, {0, 0.62f}, {1, 0.9f}, {0.5f, 0.5f}, {0, 0});
        m_full.format = AddText(format, int(34 * d), kPaper, true);
        GameObject* network = Child("Network", card);
        Place(network, {0, 0.44f}, {1, 0.6f}, {0.5f, 0.5f}, {0, 0});
        m_full.network = AddText(network, int(15 * d), kAccent, true);
        GameObject* unit = Child("Unit", card);
        Place(unit, {0, 0.3f}, {1, 0.44f}, {0.5f, 0.5f}, {0, 0});
        m_full.unit = AddText(unit, int(11 * d), kPaper, false);
        GameObject* countdown = Child("Countdown", card);
        Place(countdown, {0, 0.06f}, {1, 0.26f}, {0.5f, 0.5f}, {0, 0});
        m_full.countdown = AddText(countdown, int(20 * d), kAccent, true);

        m_full.close = Child("AdCloseButton", m_full.root);
        // A 40 dp square set 14 dp in from the upper right corner; at density 3 that is 120 pixels
        // and 42 pixels.
        Place(m_full.close, {1, 1}, {1, 1}, {1, 1}, {40 * d, 40 * d}, {-14 * d, -14 * d});
        AddImage(m_full.close, kPaper, true);
        auto* button = m_full.close->AddComponent<Engine::Button>();
        button->targetGraphic = m_full.close->GetComponent<Engine::Image>();
        button->onClick.Subscribe(this, &AdScreenView::OnClosePressed);
        GameObject* x = Child("X", m_full.close);
        Engine::RectTransform::Of(x)->Stretch();
        auto* label = AddText(x, int(22 * d), kInk, true);
        label->text = "X";
    }

    void Tick();

    // Differs from the model's starting version, so a new view syncs on its first Update, even
    // when it replaces an earlier view and no slot has changed since.
    uint64_t m_seen = std::numeric_limits<uint64_t>::max();
    std::vector<SlotObjects> m_slots;
    FullObjects m_full;
};

// Returns the living view or builds canvas and view afresh. It creates engine objects, so it
// belongs on the main thread; the slot calls never use it.
AdScreenView* View() {
    Model& m = M();
    if (AdScreenView* v = m.view.Get()) return v;
    GameObject* go = GameObject::Create("AdScreen");
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = AdScreen::kSortingOrder;
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    // One canvas unit is one pixel. Sizes are already multiplied by Density, and a scaling canvas
    // would scale them a second time.
    scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1.0f;
    Engine::RectTransform::Of(go)->Stretch();
    Engine::Object::DontDestroyOnLoad(go);
    auto* view = go->AddComponent<AdScreenView>();
    m.view = view;
    return view;
}

// The one way an ad ends with onClosed. All state is settled before the callback runs, so the
// callback may present the next ad, and a repeated call finds active false and does nothing.
void CloseFullScreen() {
    Model& m = M();
    FullScreen& fs = m.fullScreen;
    if (!fs.active) return;
    fs.active = false;
    m.fullScreenShowing = false;
    // Moved to a local because onClosed may present another ad, which overwrites the record while
    // this function is still running.
    auto callbacks = std::move(fs.callbacks);
    fs.callbacks = {};
    if (AdScreenView* v = m.view.Get()) v->Dismiss();
    // The game comes back before it hears that the ad has closed, as on a phone.
    if (fs.wentToBackground) Engine::Application::SetInBackground(false);
    // Cleared before onClosed; done afterwards, it would wipe the flag of an ad presented from
    // inside the callback.
    fs.wentToBackground = false;
    if (callbacks.onClosed) callbacks.onClosed();
}

void AdScreenView::OnClosePressed() {
    if (M().fullScreen.active && M().fullScreen.closeShown) CloseFullScreen();
}

// Moves the ad forward from the time since shownAt, in a fixed order: reward, then close button,
// then automatic close. One late tick can therefore pass through several stages.
void AdScreenView::Tick() {
    FullScreen& fs = M().fullScreen;
    const double shown = RealNow() - fs.shownAt;
    const bool rewarded = fs.look.rewardAfter > 0;
    if (rewarded && !fs.rewardGranted) {
        const double left = fs.look.rewardAfter - shown;
        if (left <= 1e-6) {
            // Set before the callback, so a nested or later tick cannot grant the reward twice.
            fs.rewardGranted = true;
            m_full.countdown->text = "Reward granted";
            if (fs.callbacks.onRewardEarned) fs.callbacks.onRewardEarned();
            // The reward handler may have taken the ad down, for instance through Reset; the steps
            // below must not run on a cleared record.
            if (!fs.active) return;
        } else {
            // Rounds up, so 0.8 seconds left reads as 1. The small tolerance keeps 3.0000000001
            // from showing as 4.
            const int secs = int(std::ceil(left - 1e-6));
            if (secs != fs.secondsShown) {
                fs.secondsShown = secs;
                m_full.countdown->text = "Reward in " + std::to_string(secs) + " s";
            }
        }
    }
    // A rewarded ad cannot be closed before it has granted its reward.
    const bool closable = (!rewarded || fs.rewardGranted) && shown + 1e-6 >= fs.look.closeButtonAfter;
    // The later of the two waits decides: a reward at 10 with a close delay of 3 shows the button
    // at 10, a reward at 2 with the same delay shows it at 3.
    if (closable && !fs.closeShown) {
        fs.closeShown = true;
        m_full.close->SetActive(true);
    }
    // Requiring closeShown holds back a rewarded ad: with autoCloseAfter 5 and a reward at 10, it
    // closes at 10. The interactive flag is read at each tick, so a change also affects an ad
    // already up.
    if (!M().interactive && fs.look.autoClose && fs.closeShown && shown + 1e-6 >= fs.look.autoCloseAfter)
        CloseFullScreen();
}

}  // namespace

// -------------------------------------------------------------------------- [3] public calls

int AdScreen::AddSlot(const SlotLook& look) {
    Model& m = M();
    std::lock_guard lock(m.mutex);
    // Numbers start at 1 and Reset does not restart them, so an id kept from before a Reset does
    // not match a newer slot.
    const int id = ++m.nextSlot;
    m.slots.push_back({id, look});
    m.version.fetch_add(1, std::memory_order_release);
    return id;
}

// An unknown or removed id is ignored and leaves the version alone, so a late update from a kit's
// thread causes no sync.
void AdScreen::UpdateSlot(int slot, const SlotLook& look) {
    Model& m = M();
    std::lock_guard lock(m.mutex);
    for (Slot& s : m.slots)
        if (s.id == slot) {
            s.look = look;
            m.version.fetch_add(1, std::memory_order_release);
            return;
        }
}

void AdScreen::RemoveSlot(int slot) {
    Model& m = M();
    std::lock_guard lock(m.mutex);
    if (std::erase_if(m.slots, [slot](const Slot& s) { return s.id == slot; }) > 0)
        m.version.fetch_add(1, std::memory_order_release);
}

// Answers from the model, so a change counts at once, before the canvas has drawn it. An unknown
// id is not visible.
bool AdScreen::SlotVisible(int slot) {
    Model& m = M();
    std::lock_guard lock(m.mutex);
    for (const Slot& s : m.slots)
        if (s.id == slot) return s.look.visible;
    return false;
}

bool AdScreen::PresentFullScreen(const FullScreenLook& look, FullScreenCallbacks callbacks) {
    Model& m = M();
    FullScreen& fs = m.fullScreen;
    // A refused call leaves the current ad as it is and calls neither of the new callbacks.
    if (fs.active) return false;
    fs = FullScreen{};
    fs.active = true;
    fs.look = look;
    fs.callbacks = std::move(callbacks);
    // Must be set before Present, whose first tick measures from it.
    fs.shownAt = RealNow();
    m.fullScreenShowing = true;
    View()->Present();
    // The ad covers the game: the app is in the background until it closes. A game already
    // in the background (a minimised window) is left to whoever put it there.
    if (!Engine::Application::isInBackground()) {
        fs.wentToBackground = true;
        Engine::Application::SetInBackground(true);
    }
    return true;
}

bool AdScreen::FullScreenShowing() { return M().fullScreenShowing.load(); }

bool AdScreen::CloseButtonRect(Engine::Rect& screenRect) {
    if (!M().fullScreen.active || !M().fullScreen.closeShown) return false;
    AdScreenView* v = M().view.Get();
    return v && v->CloseRect(screenRect);
}

bool AdScreen::CloseButtonTapPoint(Engine::Vector2& topLeftPixel) {
    Engine::Rect r;
    if (!CloseButtonRect(r)) return false;
    const Vector2 c = r.Center();
    // Flips y from bottom-up to top-down. On a 1080 by 1920 screen the button's centre is at (978,
    // 1818), which becomes (978, 102).
    topLeftPixel = {c.x, float(Engine::Screen::height()) - c.y};
    return true;
}

// Takes the same route as a real tap, with the same condition, so it cannot skip a reward or a
// close delay.
bool AdScreen::PressClose() {
    if (!M().fullScreen.active || !M().fullScreen.closeShown) return false;
    CloseFullScreen();
    return true;
}

void AdScreen::SetInteractive(bool interactive) { M().interactive = interactive; }
bool AdScreen::Interactive() { return M().interactive; }

// Uses the shorter side, so 1080 by 1920 and 1920 by 1080 both give 3. The floor of 1 keeps the
// result above zero when the screen reports no size.
float AdScreen::Density() {
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    const int portraitWidth = std::max(1, std::min(w, h));
    return float(portraitWidth) / 360.0f;
}

void AdScreen::EnsureCanvas() { View(); }

void AdScreen::DismissFullScreen(const std::string& network) {
    Model& m = M();
    FullScreen& fs = m.fullScreen;
    // The name check lets one kit shut down without taking away an ad that another kit has up.
    if (!fs.active || fs.look.network != network) return;
    if (AdScreenView* v = m.view.Get()) v->Dismiss();
    // Must come before the record is replaced, which clears wentToBackground.
    if (fs.wentToBackground) Engine::Application::SetInBackground(false);
    fs = FullScreen{};
    m.fullScreenShowing = false;
}

// The version is raised, not restarted: a restarted one could equal what the view last saw, and
// the old slots would stay on screen. Their objects go at the view's next Update. The interactive
// setting is kept.
void AdScreen::Reset() {
    Model& m = M();
    {
        std::lock_guard lock(m.mutex);
        m.slots.clear();
        m.version.fetch_add(1, std::memory_order_release);
    }
    FullScreen& fs = m.fullScreen;
    if (fs.active) {
        if (AdScreenView* v = m.view.Get()) v->Dismiss();
        if (fs.wentToBackground) Engine::Application::SetInBackground(false);
    }
    fs = FullScreen{};
    m.fullScreenShowing = false;
}

}  // namespace AdKit
