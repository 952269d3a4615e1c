/*
 * Registers a prefab whose builder function assembles the offline page in code. Build creates the
 * canvas, the touch-blocking page, the panel component and the centred content, and connects the
 * retry button to that component. The theme is read inside Build, so the colours are those in
 * force when it runs, not at registration.
 */
#include "app/scenes/InternetPanelPrefab.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/scenes/HudWidgets.h"
#include "app/scenes/ThemeArt.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"
#include "src/platform/NoInternetPanel.h"

using Engine::GameObject;
using Engine::Vector2;
using namespace HudWidgets;

namespace {

// The glyph is drawn on 240 pixels and shown at 120 units, so two drawing pixels make one unit.
constexpr int kGlyph = 240;

// One arc of the Wi-Fi sign: a quarter circle opening upwards, in glyph pixels.
std::vector<Vector2> Arc(float radius) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= 24; ++i) {
        // The angle runs from 45 to 135 degrees in 25 points. At i = 12 it is 90 degrees, so
        // radius 150 peaks at (0, 90) after the shift of 60 down.
        const float a = 3.14159265f * (0.25f + 0.5f * float(i) / 24.0f);
        pts.push_back({radius * std::cos(a), radius * std::sin(a) - 60.0f});
    }
    return pts;
}

void WifiOffGlyph(GameObject* parent, const DayNightModeTheme& theme) {
    GameObject* glyph = Node("WifiOff", parent, {0.5f, 0.5f}, {120, 120}, {0, 120});
    for (float r : {50.0f, 100.0f, 150.0f}) {
        AddImage(Fill("Arc", glyph), ThemeArt::Polyline(kGlyph, kGlyph, Arc(r), 22.0f), theme.baseLineColor, false);
    }
    // The arcs' common centre is 60 pixels below the middle, which is 30 units here. Changing the
    // shift in Arc or the glyph's size means moving the dot too.
    GameObject* dot = Node("Dot", glyph, {0.5f, 0.5f}, {22, 22}, {0, -30});
    AddImage(dot, ThemeArt::Disc(64), theme.baseLineColor, false);
    AddImage(Fill("Slash", glyph), ThemeArt::Polyline(kGlyph, kGlyph, {{-84, 96}, {84, -84}}, 22.0f),
             theme.failureLineColor, false);
}

GameObject* Build(GameObject* parent) {
    const DayNightModeTheme& theme = GameManager::CurrentTheme();
    GameObject* root = Canvas("InternetPanel", InternetPanelPrefab::kSortingOrder);
    if (parent) root->SetParent(parent, false);
    // The page covers the game and takes every touch.
    Engine::Color page = theme.backgroundColor;
    // Slightly see-through, yet the page image still takes touches over its whole area.
    page.a = 0.97f;
    AddImage(Fill("Page", root), nullptr, page, true);
    auto* panel = root->AddComponent<NoInternetPanel>();

    GameObject* body = Node("Content", root, {0.5f, 0.5f}, {520, 560});
    WifiOffGlyph(body, theme);
    AddText(Node("Title", body, {0.5f, 0.5f}, {520, 60}, {0, -20}), "No Internet Connection", 32,
            theme.levelNumTextColor, true);
    AddText(Node("Message", body, {0.5f, 0.5f}, {400, 80}, {0, -82}),
            "Check your Wi-Fi or mobile data,\nthen try again.", 22, theme.tutorialTextColor, false);
    Engine::Button* retry = LabelButton("RetryBtn", body, {0.5f, 0.5f}, {260, 76}, {0, -190}, "RETRY",
                                        theme.lineTraceColor, {1, 1, 1, 1});
    // The panel component was added to the root above, because the subscription needs an existing
    // receiver.
    retry->onClick.Subscribe(panel, &NoInternetPanel::Panel_RetryBtn);
    return root;
}

}  // namespace

void InternetPanelPrefab::Register() {
    Engine::Resources::RegisterAsset(kPath, [] { return std::make_shared<Engine::Prefab>(&Build); });
}
