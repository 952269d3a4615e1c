/*
 * Builds the dialogs as object trees under one canvas and wires their buttons to the dialog
 * components. Each builder takes a hidden root from Root, adds its content, fills in the fields
 * its component works with and stores that component in Built. Most of the content sits on a card,
 * while the tutorial fills its root and adds a demonstration made of image pieces and a spline of
 * the same walk. HudCanvas::Build then uses the pointers in Built to connect the dialogs to the
 * HUD.
 */
#include "app/scenes/DialogPanels.h"

#include <cmath>
#include <vector>

#include "app/scenes/HudWidgets.h"
#include "app/scenes/ThemeArt.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineFollower.h"
#include "kits/splines/SplineRenderer.h"
#include "src/game/HintIndicationScript.h"
#include "src/consent/ConsentPreferences.h"
#include "src/presentation/ButtonAnimator.h"
#include "src/presentation/CantDrawPopUp.h"
#include "src/presentation/HintPopUp.h"
#include "src/presentation/RatePopUp.h"
#include "src/presentation/SettingsPanel.h"
#include "src/presentation/TutorialPopUp.h"
#include "src/presentation/TutorialStrokeDemo.h"

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using namespace HudWidgets;

namespace {

// The cards' own colours are fixed here and do not come from the theme. The parts that the theme
// recolours later are handed out through Built.
const Color kCard{0.99f, 0.99f, 0.98f, 1};
const Color kInk{0.18f, 0.20f, 0.26f, 1};
const Color kMutedInk{0.42f, 0.45f, 0.52f, 1};
const Color kSwitchOff{0.78f, 0.80f, 0.84f, 1};
const Color kWhite{1, 1, 1, 1};

// A hidden dialog root filling the canvas: the group that fades it, and the veil that keeps
// touches from what lies behind.
template <class T>
T* Root(const char* name, GameObject* canvas, const SceneSettings& settings, GameObject*& root) {
    // The root goes back through the reference so that the caller can hang its content there,
    // while the return value is the dialog component. The veil is the root's first child, so
    // content added later comes after it.
    root = Fill(name, canvas);
    root->AddComponent<Engine::CanvasGroup>();
    AddImage(Fill("Backdrop", root), nullptr, settings.dialogBackdropColor, true);
    T* dialog = root->AddComponent<T>();
    root->SetActive(false);
    return dialog;
}

// The sprite is painted at the card's own size, so its corners are not stretched. Like the veil,
// the card is built to take touches.
GameObject* Card(GameObject* root, Vector2 size) {
    GameObject* card = Node("Card", root, {0.5f, 0.5f}, size);
    AddImage(card, ThemeArt::RoundedRect(int(size.x), int(size.y), 28.0f), kCard, true);
    return card;
}

// The distance is counted downwards from the card's top edge and negated for the layout, where y
// grows upwards: 48 becomes -48.
void Title(GameObject* card, const char* text, float fromTop) {
    GameObject* go = Node("Title", card, {0.5f, 1.0f}, {300, 56}, {0, -fromTop});
    AddText(go, text, 34, kInk, true);
}

void Body(GameObject* card, const char* text, Vector2 position, Vector2 size) {
    GameObject* go = Node("Body", card, {0.5f, 0.5f}, size, position);
    AddText(go, text, 24, kMutedInk, false);
}

// The close cross in a card's top-right corner.
Engine::Button* CloseButton(GameObject* card) {
    GameObject* go = Node("Close", card, {1.0f, 1.0f}, {56, 56}, {-36, -36});
    // The glyph is painted at 112 for a 56-unit box, twice the layout size, which keeps it sharp
    // on dense screens.
    AddImage(go, ThemeArt::CloseGlyph(112), kMutedInk, true);
    return AddButton(go);
}

// One switch row: label, track, off look and knob. The knob hangs from a zero-size rail whose
// pivot sits where its local x is measured from, so the knob's local x is its anchored x.
struct Switch {
    Engine::Image* track;
    Engine::Image* offImg;
    GameObject* knob;
    Engine::Button* button;
};

// Builds a row in its on state. The off look lies over the whole track, so its alpha decides which
// colour is seen: at 0 the track's on colour shows through. Only the track is built to take
// touches, so a tap on the knob or the off look still reaches the track's button.
Switch SwitchRow(GameObject* card, const char* label, float y, Color onColor) {
    GameObject* text = Node(label, card, {0.5f, 0.5f}, {200, 60}, {-70, y});
    AddText(text, label, 28, kInk, true, Engine::TextAnchor::MiddleLeft);
    Switch s{};
    GameObject* track = Node("Switch", card, {0.5f, 0.5f}, {126, 64}, {106, y});
    // 252 by 128 is twice the track's 126 by 64, and a radius of 64 is half the painted height,
    // which makes the ends full half circles. The off look uses the same shape so that it covers
    // the track exactly.
    s.track = AddImage(track, ThemeArt::RoundedRect(252, 128, 64.0f), onColor, true);
    s.button = AddButton(track);
    s.offImg = AddImage(Fill("Off", track), ThemeArt::RoundedRect(252, 128, 64.0f), kSwitchOff, false);
    s.offImg->color.a = 0.0f;  // authored on
    // The rail's centre is 53.1 to the right of the track's centre, so the knob sits at 53.1 plus
    // its own x. Moving the rail shifts both the on and the off position.
    GameObject* rail = Node("Rail", track, {0.5f, 0.5f}, {0, 0}, {53.1f, 0});
    s.knob = Node("Knob", rail, {0.5f, 0.5f}, {52, 52}, {SettingsPanel::kKnobOnX, 0});
    AddImage(s.knob, ThemeArt::Disc(104), kWhite, false);
    return s;
}

void BuildSettings(DialogPanels::Built& out, GameObject* canvas, const SceneSettings& settings, const DayNightModeTheme& theme) {
    GameObject* root = nullptr;
    SettingsPanel* panel = Root<SettingsPanel>("SettingsPopUp", canvas, settings, root);
    GameObject* card = Card(root, {400, 560});
    Title(card, "SETTINGS", 48);
    // ClosePanel is a member of the base class, so the cast gives Subscribe a target of the same
    // class as the method.
    CloseButton(card)->onClick.Subscribe(static_cast<DialogueBaseClass*>(panel), &DialogueBaseClass::ClosePanel);

    const Switch haptic = SwitchRow(card, "VIBRATION", 110, theme.successLineColor);
    const Switch sound = SwitchRow(card, "SOUND", 10, theme.successLineColor);
    const Switch music = SwitchRow(card, "MUSIC", -90, theme.successLineColor);
    // The panel needs the off look and the knob of each row to show its state. Each pair must come
    // from the row whose button is subscribed below, or a tap would move another row's switch.
    panel->hapticOffImg = haptic.offImg;
    panel->hapticToggleKnob = haptic.knob;
    panel->soundOffImg = sound.offImg;
    panel->soundToggleKnob = sound.knob;
    panel->musicOffImg = music.offImg;
    panel->musicToggleKnob = music.knob;
    haptic.button->onClick.Subscribe(panel, &SettingsPanel::OnHapticBtnClick);
    sound.button->onClick.Subscribe(panel, &SettingsPanel::OnSoundFxBtnClick);
    music.button->onClick.Subscribe(panel, &SettingsPanel::OnMusicFxBtnClick);

    // The way back into the privacy choices, shown only where the consent kit requires it.
    GameObject* options = Node("PrivacyOptions", card, {0.5f, 0.5f}, {300, 50}, {0, -166});
    // The image is fully transparent but takes touches, which makes the whole 300 by 50 box
    // tappable and not just the letters.
    AddImage(options, nullptr, Color(0, 0, 0, 0), true);
    AddText(Fill("Label", options), "Privacy Options", 24, theme.lineTraceColor, true);
    // The component sits on the card and not on the button it controls, so it stays active even
    // while that button is hidden.
    auto* preferences = card->AddComponent<ConsentPreferences>();
    preferences->SettingsBtn = AddButton(options);
    preferences->SettingsBtn->onClick.Subscribe(preferences, &ConsentPreferences::OpenSettings);
    // The loading cover is a child of the root, added after the card and equal to it in size, so
    // it lies over the whole card and takes its touches while shown. Its sprite is painted at
    // twice the size, so the radius of 56 matches the card's 28.
    GameObject* waiting = Node("PrivacyOptionsLoading", root, {0.5f, 0.5f}, {400, 560});
    AddImage(waiting, ThemeArt::RoundedRect(800, 1120, 56.0f), Color(0, 0, 0, 0.35f), true);
    AddText(Fill("Label", waiting), "Loading...", 26, kWhite, true);
    waiting->SetActive(false);
    preferences->LoadingPanel = waiting;

    GameObject* privacy = Node("PrivacyPolicy", card, {0.5f, 0.5f}, {300, 50}, {0, -220});
    AddImage(privacy, nullptr, Color(0, 0, 0, 0), true);
    AddText(Fill("Label", privacy), "Privacy Policy", 24, theme.lineTraceColor, true);
    AddButton(privacy)->onClick.Subscribe(panel, &SettingsPanel::PrivacyLink);
    panel->privacyPolicyUrl = settings.privacyPolicyUrl;

    // The switches pop in each time the dialog opens.
    auto* entrance = card->AddComponent<ButtonAnimator>();
    entrance->buttons = {haptic.track, sound.track, music.track};
    out.settings = panel;
}

// The demonstration drawing: a square with a bar across its middle, walked in one stroke from
// the middle of the left side to the middle of the right side.
const std::vector<Vector2> kDemoWalk = {{-90, 0}, {-90, 110}, {90, 110}, {90, 0}, {-90, 0}, {-90, -110}, {90, -110}, {90, 0}};
// Used for the base shape, the stroke pieces and, scaled down, the spline's line, so that they all
// stay equally thick.
constexpr float kDemoThickness = 16.0f;

void BuildTutorial(DialogPanels::Built& out, GameObject* canvas, const SceneSettings& settings, const DayNightModeTheme& theme) {
    GameObject* root = nullptr;
    TutorialPopUp* popup = Root<TutorialPopUp>("TutorialPopUp", canvas, settings, root);
    out.tutorialBg = AddImage(Fill("Background", root), nullptr, theme.backgroundColor, true);

    GameObject* text = Node("Text", root, {0.5f, 0.84f}, {400, 170});
    out.tutorialText = AddText(text, "HOW TO PLAY\n\nTrace every line once,\nin a single stroke.", 28, theme.tutorialTextColor, true);
    // A short bar over the title.
    out.tutorialHeading = AddImage(Node("HeadingBar", root, {0.5f, 0.84f}, {72, 8}, {0, 92}), ThemeArt::RoundedRect(72, 8, 4),
                                   theme.tutorialTextColor, false);

    // The drawing, the stroke that fills it and the hand that leads the stroke.
    GameObject* demo = Node("Demonstration", root, {0.5f, 0.47f}, {260, 300});
    // The walk spans 180 by 220, from -90 to 90 and from -110 to 110. One thickness is added on
    // every side, giving 212 by 252, so that the line is not cut off at the edge. These spans must
    // follow any change to kDemoWalk.
    const int w = 180 + int(kDemoThickness) * 2, h = 220 + int(kDemoThickness) * 2;
    out.tutorialBaseShape = AddImage(Node("BaseShape", demo, {0.5f, 0.5f}, {float(w), float(h)}),
                                     ThemeArt::Polyline(w, h, kDemoWalk, kDemoThickness), theme.baseLineColor, false);
    auto* stroke = demo->AddComponent<TutorialStrokeDemo>();
    stroke->corners = kDemoWalk;
    // One piece is made per pair of neighbouring corners, in walking order: eight corners give
    // seven pieces, and piece i - 1 runs from corner i - 1 to corner i. The stroke demo gets both
    // lists, so their order must agree.
    for (size_t i = 1; i < kDemoWalk.size(); ++i) {
        const Vector2 a = kDemoWalk[i - 1], b = kDemoWalk[i];
        // Each step of the walk must be level or upright, because anything that is not level is
        // laid out as upright.
        const bool horizontal = a.y == b.y;
        const Vector2 mid = (a + b) * 0.5f;
        // The added thickness lengthens the piece by half of it at each end, so that neighbouring
        // pieces close the corner between them. The first step, (-90, 0) to (-90, 110), gives a
        // piece 126 long centred on (-90, 55).
        const float length = std::fabs(horizontal ? b.x - a.x : b.y - a.y) + kDemoThickness;
        GameObject* piece = Node("Stroke", demo, {0.5f, 0.5f},
                                 horizontal ? Vector2{length, kDemoThickness} : Vector2{kDemoThickness, length}, mid);
        auto* image = AddImage(piece, nullptr, theme.tutorialHintLineColor, false);
        image->type = Engine::Image::Type::Filled;
        image->fillMethod = horizontal ? Engine::Image::FillMethod::Horizontal : Engine::Image::FillMethod::Vertical;
        // The fill starts at the end where the walk enters the piece. The bar from (90, 0) to
        // (-90, 0) therefore fills from the right, and the step from (90, 110) down to (90, 0)
        // from the top.
        image->fillOrigin = horizontal ? (b.x > a.x ? Engine::Image::OriginLeft : Engine::Image::OriginRight)
                                       : (b.y > a.y ? Engine::Image::OriginBottom : Engine::Image::OriginTop);
        image->fillAmount = 0.0f;
        stroke->pieces.push_back(image);
    }
    // The pivot's height is ThemeArt::kHandTip, so the hand's position says where that point of
    // the picture lies, and not its middle. It begins on the first corner, (-90, 0).
    GameObject* hand = Node("Hand", demo, {0.5f, 0.5f}, {96, 96}, kDemoWalk.front(), {0.5f, ThemeArt::kHandTip});
    AddImage(hand, ThemeArt::Hand(192), kWhite, false);
    stroke->hand = Engine::RectTransform::Of(hand);

    // The tutorial's own hint: a spline of the same walk (in world units of a hundredth of the
    // layout), run by the hint script. Its line is not drawn; the images above show it.
    GameObject* hint = GameObject::Create("TutorialHint", demo);
    auto* spline = hint->AddComponent<Splines::SplineComputer>();
    spline->SetType(Splines::SplineType::Linear);
    std::vector<Splines::SplinePoint> points;
    // The corner (-90, 110) becomes (-0.9, 1.1, 0). The line size below uses the same factor, 16
    // becoming 0.16, so the spline keeps the proportions of the images.
    for (Vector2 c : kDemoWalk) points.emplace_back(Engine::Vector3(c.x * 0.01f, c.y * 0.01f, 0));
    spline->SetPoints(points, Splines::Space::Local);
    spline->updateMode = Splines::UpdateMode::None;
    hint->AddComponent<Engine::MeshRenderer>()->SetEnabled(false);
    auto* line = hint->AddComponent<Splines::SplineRenderer>();
    line->SetSpline(spline);
    line->SetSize(kDemoThickness * 0.01f);
    auto* script = hint->AddComponent<HintIndicationScript>();
    GameObject* marker = GameObject::Create("Marker", hint);
    auto* follower = marker->AddComponent<Splines::SplineFollower>();
    follower->SetSpline(spline);
    follower->follow = false;
    follower->wrapMode = Splines::WrapMode::Loop;  // the demonstration repeats while the dialog is open
    script->splineFollower = follower;
    hint->SetActive(false);
    // This links the two halves of the demonstration: the stroke demo holds the spline's line
    // beside its own image pieces, and the popup holds the script that runs the hint.
    stroke->line = line;
    popup->hintIndicationScript = script;

    Engine::Button* gotIt = LabelButton("GotIt", root, {0.5f, 0.14f}, {270, 90}, {}, "GOT IT", kWhite, kWhite);
    // Relies on LabelButton putting its Image on the button's own object. White is passed as the
    // colour so that the theme's sprite shows untinted.
    out.gotIt = gotIt->gameObject()->GetComponent<Engine::Image>();
    out.gotIt->sprite = theme.gotItUiBtnSprite;
    gotIt->onClick.Subscribe(static_cast<DialogueBaseClass*>(popup), &DialogueBaseClass::ClosePanel);
    out.tutorial = popup;
}

void BuildHint(DialogPanels::Built& out, GameObject* canvas, const SceneSettings& settings, const DayNightModeTheme& theme) {
    GameObject* root = nullptr;
    HintPopUp* popup = Root<HintPopUp>("HintPopUp", canvas, settings, root);
    GameObject* card = Card(root, {400, 380});
    Title(card, "NEED A HINT?", 48);
    Body(card, "Watch the way through\nthis drawing once.", {0, 20}, {360, 100});
    CloseButton(card)->onClick.Subscribe(static_cast<DialogueBaseClass*>(popup), &DialogueBaseClass::ClosePanel);
    // The tap goes to WatchAdToGetHint alone; unlike the close cross, nothing here closes the
    // dialog.
    LabelButton("ShowHint", card, {0.5f, 0.5f}, {260, 80}, {0, -110}, "SHOW HINT", theme.lineTraceColor, kWhite)
        ->onClick.Subscribe(popup, &HintPopUp::WatchAdToGetHint);
    out.hint = popup;
}

void BuildRate(DialogPanels::Built& out, GameObject* canvas, const SceneSettings& settings) {
    GameObject* root = nullptr;
    RatePopUp* popup = Root<RatePopUp>("RatePopUp", canvas, settings, root);
    GameObject* card = Card(root, {400, 380});
    Title(card, "ENJOYING IT?", 48);
    Body(card, "Tap a star to rate the game.", {0, 50}, {360, 60});
    // The star handlers keep a handle instead of a plain pointer, so a tap that comes after the
    // popup is gone finds null and does nothing.
    Engine::Handle<RatePopUp> rate = popup;
    for (int i = 0; i < 5; ++i) {
        // The offsets run -144, -72, 0, 72, 144, which centres the row on the card and leaves 8
        // units between stars 64 wide.
        GameObject* star = Node("Star", card, {0.5f, 0.5f}, {64, 64}, {float(i - 2) * 72.0f, -30});
        AddImage(star, ThemeArt::Star(false, 144), kSwitchOff, true);
        // Copied into the handler by value, so each star keeps its own number from 1 to 5. Its lit
        // image is at number - 1 in rateBtns, which depends on the push order below.
        const int number = i + 1;
        AddButton(star)->onClick.Add([rate, number] {
            if (RatePopUp* r = rate.Get()) r->RateBtn(number);
        });
        // The lit star covers the unlit one but takes no touches, so the tap still reaches the
        // button beneath.
        popup->rateBtns.push_back(AddImage(Fill("Lit", star), ThemeArt::Star(true, 144), settings.starColor, false));
    }
    GameObject* later = Node("NotNow", card, {0.5f, 0.5f}, {200, 56}, {0, -130});
    AddImage(later, nullptr, Color(0, 0, 0, 0), true);
    AddText(Fill("Label", later), "Not now", 24, kMutedInk, true);
    AddButton(later)->onClick.Subscribe(static_cast<DialogueBaseClass*>(popup), &DialogueBaseClass::ClosePanel);
    out.rate = popup;
}

void BuildCantDraw(DialogPanels::Built& out, GameObject* canvas, const SceneSettings& settings, const DayNightModeTheme& theme) {
    GameObject* root = nullptr;
    CantDrawPopUp* popup = Root<CantDrawPopUp>("CantDrawPopUp", canvas, settings, root);
    GameObject* card = Card(root, {400, 440});
    Title(card, "CAN'T DRAW IT?", 48);
    // The demonstration's square with a bar shows this rule: three lines meet at (-90, 0) and at
    // (90, 0), and its walk starts at one and finishes at the other.
    Body(card, "Every line once, in one stroke.\nWhere an odd number of lines meet,\nstart or finish there.", {0, 40},
         {370, 130});
    CloseButton(card)->onClick.Subscribe(static_cast<DialogueBaseClass*>(popup), &DialogueBaseClass::ClosePanel);
    // No handler is added here, because the tap also needs the HUD: HudCanvas::Build makes it
    // close this dialog and then open the hint dialog.
    out.cantDrawHintButton =
        LabelButton("GetHint", card, {0.5f, 0.5f}, {260, 80}, {0, -120}, "GET A HINT", theme.lineTraceColor, kWhite);
    out.cantDraw = popup;
}

}  // namespace

DialogPanels::Built DialogPanels::Build(const SceneSettings& settings, const DayNightModeTheme& theme) {
    Built out;
    // The HUD's canvas is made with 0, so 10 puts the dialogs in front of it. The canvas must
    // exist before the builders run, since each hangs its root on it.
    out.canvas = HudWidgets::Canvas("DialogCanvas", 10);
    BuildSettings(out, out.canvas, settings, theme);
    BuildTutorial(out, out.canvas, settings, theme);
    BuildHint(out, out.canvas, settings, theme);
    BuildRate(out, out.canvas, settings);
    BuildCantDraw(out, out.canvas, settings, theme);
    return out;
}
