/*
 * Draws the consent form from three pieces of state, the mode, the view and the ten purposes, and
 * turns taps into one ten-character answer. Show sets the state and calls Rebuild, which replaces
 * the whole object tree; changing view does the same. Buttons call the same public operations as
 * tools do, and these refuse to act while the sheet is hidden. Consent, DoNotConsent and
 * ConfirmChoices end in Close, which takes the sheet down and then hands the answer to the
 * callback given to Show.
 */
#include "kits/consent/ConsentSheet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace ConsentKit {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// The sheet keeps its own neutral look, as a kit's form does whatever the game's theme.
const Color kSheet{1, 1, 1, 1};
const Color kInk{0.12f, 0.13f, 0.16f, 1};
const Color kMuted{0.36f, 0.38f, 0.44f, 1};
const Color kAccent{0.10f, 0.42f, 0.86f, 1};
const Color kQuiet{0.90f, 0.92f, 0.95f, 1};
const Color kTrackOff{0.74f, 0.76f, 0.80f, 1};
const Color kVeil{0, 0, 0, 0.55f};
// The form is the phone's own sheet: in front of everything the app draws, the ad screen's
// banners (sorting order 30000) included, so no banner covers its buttons.
constexpr int kSortingOrder = 32000;

// A white rounded rectangle with soft edges, tinted by the image colour.
std::shared_ptr<Engine::Sprite> Rounded(int width, int height, float radius) {
    // Pictures are kept for the life of the program, so rebuilding the sheet does not draw them
    // again. The radius is cut to a whole number in the key: 32.0 and 32.5 would share one
    // picture.
    static std::map<std::tuple<int, int, int>, std::shared_ptr<Engine::Sprite>> cache;
    auto key = std::make_tuple(width, height, int(radius));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    // The radius is held to half the shorter side, so a 64 by 64 picture with radius 32 is a full
    // circle.
    const float hw = width * 0.5f, hh = height * 0.5f, r = std::min(radius, std::min(hw, hh));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Signed distance from the pixel's centre to the outline, negative inside. In a 64 by
            // 64 picture with radius 32, the corner pixel has qx = qy = 31.5, lies about 12.5
            // outside and gets alpha 0; the pixel at x 0, y 31 lies about 0.5 inside and is nearly
            // opaque. A centre exactly on the outline gets half alpha, which softens the edge.
            const float qx = std::fabs(x + 0.5f - hw) - (hw - r), qy = std::fabs(y + 0.5f - hh) - (hh - r);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            const float a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * 255));
        }
    }
    auto sprite = Engine::Sprite::Create("ConsentRounded", width, height, std::move(px));
    cache[key] = sprite;
    return sprite;
}

// Both anchors are the same point of the parent, so the size given is the node's own size and does
// not stretch with the parent.
GameObject* Node(const char* name, GameObject* parent, Vector2 anchor, Vector2 size, Vector2 pos = {},
                 Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = Engine::RectTransform::Of(go);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return go;
}

Engine::Image* Picture(GameObject* go, std::shared_ptr<Engine::Sprite> sprite, Color color, bool raycast) {
    auto* image = go->AddComponent<Engine::Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

// Labels do not take touches, so a tap on a button's text reaches the button's picture.
Engine::Text* Label(GameObject* go, const std::string& text, int size, Color color, bool bold,
                    Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
    auto* label = go->AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

Engine::Button* PushButton(const char* name, GameObject* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                           const std::string& text, Color fill, Color ink) {
    GameObject* go = Node(name, parent, anchor, size, pos);
    // The picture has twice as many pixels as the button has units: 440 by 64 gives 880 by 128,
    // with a radius of 32 pixels. It must be added before the button below looks it up as its
    // target graphic.
    Picture(go, Rounded(int(size.x * 2), int(size.y * 2), size.y * 0.5f), fill, true);
    GameObject* labelObject = GameObject::Create("Label", go);
    Engine::RectTransform::Of(labelObject)->Stretch();
    Label(labelObject, text, 21, ink, true);
    auto* button = go->AddComponent<Engine::Button>();
    button->targetGraphic = go->GetComponent<Engine::Image>();
    return button;
}

// The switch's knob sits right when on, left when off.
void PlaceKnob(GameObject* knob, bool on) {
    if (!knob) return;
    auto* rt = Engine::RectTransform::Of(knob);
    // Anchor and pivot move to the same edge, which leaves a 4 unit inset on either side. On the
    // 76 unit track the 32 unit knob covers 40 to 72 when on and 4 to 36 when off.
    rt->anchorMin = rt->anchorMax = {on ? 1.0f : 0.0f, 0.5f};
    rt->pivot = {on ? 1.0f : 0.0f, 0.5f};
    rt->anchoredPosition = {on ? -4.0f : 4.0f, 0};
}

// The order is the numbering: entry 0 is purpose 1, and the same index is used for the switches
// and for the characters of the answer.
const char* kPurposeNames[kPurposeCount] = {
    "Store and/or access information on a device",
    "Use limited data to select advertising",
    "Create profiles for personalised advertising",
    "Use profiles to select personalised advertising",
    "Create profiles to personalise content",
    "Use profiles to select personalised content",
    "Measure advertising performance",
    "Measure content performance",
    "Understand audiences through statistics",
    "Develop and improve services",
};

}  // namespace

const char* ConsentSheet::PurposeName(int number) {
    return number >= 1 && number <= kPurposeCount ? kPurposeNames[number - 1] : "";
}

bool ConsentSheet::purpose(int number) const {
    return number >= 1 && number <= kPurposeCount && m_purposes[size_t(number - 1)];
}

// With just purposes 1 and 7 on, the text is "1000001000".
std::string ConsentSheet::purposesText() const {
    std::string text(kPurposeCount, '0');
    for (size_t i = 0; i < m_purposes.size(); ++i)
        if (m_purposes[i]) text[i] = '1';
    return text;
}

// Ignores the switches and works in either view, which lets "Consent to all" in the privacy
// options use it too.
bool ConsentSheet::Consent() {
    if (!m_visible) return false;
    Close(std::string(kPurposeCount, '1'));
    return true;
}

bool ConsentSheet::DoNotConsent() {
    if (!m_visible) return false;
    Close(std::string(kPurposeCount, '0'));
    return true;
}

// Already being in the options view counts as success, without a rebuild.
bool ConsentSheet::ManageOptions() {
    if (!m_visible) return false;
    if (m_view != View::ManageOptions) {
        m_view = View::ManageOptions;
        Rebuild();
    }
    return true;
}

// m_purposes holds the choice and the switch on screen follows it. A tap arrives here through the
// toggle's listener; a direct call takes the same path.
bool ConsentSheet::SetPurpose(int number, bool on) {
    if (!m_visible || m_view != View::ManageOptions || number < 1 || number > kPurposeCount) return false;
    m_purposes[size_t(number - 1)] = on;
    // Keeps a switch that was not the one tapped (a tool, the headless answer) in step.
    if (GameObject* root = m_root.Get()) {
        // Switches are found by position, so purpose 3 is toggles[2]. This depends on Rebuild
        // creating the rows in purpose order and on the sheet having no other toggle ahead of
        // them.
        std::vector<Engine::Toggle*> toggles;
        root->GetComponentsInChildren(toggles, true);
        if (size_t(number - 1) < toggles.size()) {
            Engine::Toggle* toggle = toggles[size_t(number - 1)];
            // Setting it without notifying keeps the listener from calling SetPurpose again.
            toggle->SetIsOnWithoutNotify(on);
            PlaceKnob(toggle->gameObject()->Find("Knob"), on);
        }
    }
    return true;
}

bool ConsentSheet::ConfirmChoices() {
    if (!m_visible || m_view != View::ManageOptions) return false;
    Close(purposesText());
    return true;
}

// The switches' values stay in m_purposes, so they are still there when the options are opened
// again. The privacy options have no main view to return to.
bool ConsentSheet::Back() {
    if (!m_visible || m_view != View::ManageOptions || m_mode == Mode::PrivacyOptions) return false;
    m_view = View::Main;
    Rebuild();
    return true;
}

void ConsentSheet::Show(Mode mode, const std::string& purposes, Closed onClosed) {
    m_visible = true;
    m_mode = mode;
    // The privacy options open on the switches, where an earlier choice is changed.
    m_view = mode == Mode::PrivacyOptions ? View::ManageOptions : View::Main;
    // Missing characters count as off: "101" turns on purposes 1 and 3 and clears the others.
    for (size_t i = 0; i < m_purposes.size(); ++i) m_purposes[i] = i < purposes.size() && purposes[i] == '1';
    m_onClosed = std::move(onClosed);
    Rebuild();
}

// The callback is taken out before Forget clears it, and runs last. It therefore finds the sheet
// hidden and may call Show again without the new sheet being torn down afterwards.
void ConsentSheet::Close(const std::string& purposes) {
    Closed onClosed = std::move(m_onClosed);
    Forget();
    if (onClosed) onClosed(purposes);
}

// Takes the sheet down without calling the callback, so a pending answer is dropped.
void ConsentSheet::Forget() {
    m_visible = false;
    m_view = View::Main;
    m_onClosed = nullptr;
    if (GameObject* root = m_root.Get()) Engine::Object::Destroy(root);
    m_root = nullptr;
}

// The listeners added below capture this sheet's address, so the sheet must stay in place while
// its objects exist.
void ConsentSheet::Rebuild() {
    if (GameObject* old = m_root.Get()) Engine::Object::Destroy(old);
    GameObject* root = GameObject::Create("ConsentForm");
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540, 960};
    scaler->matchWidthOrHeight = 1.0f;
    Engine::RectTransform::Of(root)->Stretch();
    Engine::Object::DontDestroyOnLoad(root);
    m_root = root;

    // The veil takes every touch: the game behind waits for the answer.
    GameObject* veil = GameObject::Create("Veil", root);
    Engine::RectTransform::Of(veil)->Stretch();
    Picture(veil, nullptr, kVeil, true);

    const bool manage = m_view == View::ManageOptions;
    const float height = manage ? 900.0f : 520.0f;
    // The sheet stands on the bottom edge, sunk by 24 units, so 876 of the 900 units show in the
    // options view and 496 of 520 in the main view.
    GameObject* sheet = Node("Sheet", root, {0.5f, 0.0f}, {524, height}, {0, -24}, {0.5f, 0.0f});
    Picture(sheet, Rounded(524, int(height), 34), kSheet, true);

    if (!manage) {
        Label(Node("Title", sheet, {0.5f, 1.0f}, {460, 50}, {0, -56}), "Your privacy matters", 30, kInk, true);
        Label(Node("Body", sheet, {0.5f, 1.0f}, {450, 200}, {0, -190}),
              "We and our partners use data from this device to show ads, to choose ads that suit you and to "
              "measure them. With your consent the ads you see are personalised; without it you still see ads, "
              "chosen without a profile of you. You can change your choice at any time in Settings.",
              19, kMuted, false, Engine::TextAnchor::UpperLeft);
        // Heights are measured from the sheet's bottom to each button's centre. The three buttons
        // cover 168 to 232, 92 to 156 and 24 to 80, so the lowest starts just above the 24 sunken
        // units.
        PushButton("Consent", sheet, {0.5f, 0.0f}, {440, 64}, {0, 200}, "Consent", kAccent, {1, 1, 1, 1})
            ->onClick.Add([this] { Consent(); });
        PushButton("DoNotConsent", sheet, {0.5f, 0.0f}, {440, 64}, {0, 124}, "Do not consent", kQuiet, kInk)
            ->onClick.Add([this] { DoNotConsent(); });
        PushButton("ManageOptions", sheet, {0.5f, 0.0f}, {440, 56}, {0, 52}, "Manage options", {0, 0, 0, 0}, kAccent)
            ->onClick.Add([this] { ManageOptions(); });
        return;
    }

    Label(Node("Title", sheet, {0.5f, 1.0f}, {460, 50}, {0, -48}),
          m_mode == Mode::PrivacyOptions ? "Privacy options" : "Manage options", 30, kInk, true);
    Label(Node("Body", sheet, {0.5f, 1.0f}, {460, 50}, {0, -92}), "Choose what we and our partners may do with your data.",
          17, kMuted, false);
    for (int i = 0; i < kPurposeCount; ++i) {
        // Rows are 56 high at a step of 60, leaving gaps of 4. The tenth runs from 680 to 736
        // below the top, which is 20 units above the confirm button; more rows would need a taller
        // sheet.
        const float y = -140.0f - float(i) * 60.0f;
        GameObject* row = Node("Purpose", sheet, {0.5f, 1.0f}, {470, 56}, {0, y}, {0.5f, 1.0f});
        Label(Node("Name", row, {0.0f, 0.5f}, {370, 56}, {0, 0}, {0.0f, 0.5f}),
              std::to_string(i + 1) + ". " + kPurposeNames[i], 17, kInk, false, Engine::TextAnchor::MiddleLeft);
        GameObject* track = Node("Switch", row, {1.0f, 0.5f}, {76, 40}, {-4, 0}, {1.0f, 0.5f});
        Picture(track, Rounded(152, 80, 40), kTrackOff, true);
        GameObject* on = Node("On", track, {0.5f, 0.5f}, {76, 40});
        auto* onLook = Picture(on, Rounded(152, 80, 40), kAccent, false);
        GameObject* knob = Node("Knob", track, {1.0f, 0.5f}, {32, 32}, {-4, 0}, {1.0f, 0.5f});
        Picture(knob, Rounded(64, 64, 32), {1, 1, 1, 1}, false);
        // The toggle does not move the knob, so its starting place is set here and later changes
        // go through SetPurpose.
        PlaceKnob(knob, m_purposes[size_t(i)]);
        auto* toggle = track->AddComponent<Engine::Toggle>();
        toggle->targetGraphic = track->GetComponent<Engine::Image>();
        toggle->graphic = onLook;
        toggle->SetIsOnWithoutNotify(m_purposes[size_t(i)]);
        // A copy for each row, since the listener runs long after the loop has ended.
        const int number = i + 1;
        toggle->onValueChanged.Add([this, number](bool value) { SetPurpose(number, value); });
    }
    PushButton("ConfirmChoices", sheet, {0.5f, 0.0f}, {440, 64}, {0, 112}, "Confirm choices", kAccent, {1, 1, 1, 1})
        ->onClick.Add([this] { ConfirmChoices(); });
    // The lower button depends on the mode, as Back would be refused in the privacy options.
    if (m_mode == Mode::Consent) {
        PushButton("Back", sheet, {0.5f, 0.0f}, {440, 56}, {0, 44}, "Back", {0, 0, 0, 0}, kAccent)
            ->onClick.Add([this] { Back(); });
    } else {
        PushButton("ConsentAll", sheet, {0.5f, 0.0f}, {440, 56}, {0, 44}, "Consent to all", {0, 0, 0, 0}, kAccent)
            ->onClick.Add([this] { Consent(); });
    }
}

}  // namespace ConsentKit
