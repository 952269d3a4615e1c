#include "app/scenes/AdsOverlays.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/scenes/HudWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "src/ads/AppOpenStandby.h"
#include "src/ads/RewardAdLoading.h"

using Engine::Color;
using Engine::GameObject;

namespace {

// A three-quarter ring with soft edges: the spinner's face.
std::shared_ptr<Engine::Sprite> SpinnerSprite() {
    constexpr int n = 96;
    std::vector<uint8_t> px(size_t(n) * n * 4, 0);
    const float c = (n - 1) / 2.0f, outer = n / 2.0f - 2, inner = outer - 10;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(std::min(outer - r, r - inner) + 0.5f, 0.0f, 1.0f);
            const float angle = std::atan2(dy, dx);  // the gap sits in the upper right quarter
            if (angle < 0 && angle > -1.5708f) a = 0;
            uint8_t* p = &px[(size_t(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255);
        }
    return Engine::Sprite::Create("AdVeilSpinner", n, n, std::move(px));
}

}  // namespace

namespace AdsOverlays {

RewardAdLoading* BuildVeil() {
    GameObject* canvas = HudWidgets::Canvas("RewardAdLoadingCanvas", kVeilSortingOrder);
    auto* veil = canvas->AddComponent<RewardAdLoading>();
    GameObject* panel = HudWidgets::Fill("RewardLoadingPanel", canvas);
    // The veil takes every touch while it is up: nothing behind it can be started twice.
    HudWidgets::AddImage(panel, nullptr, Color(0, 0, 0, 0.72f), true);
    GameObject* circle = HudWidgets::Node("RotatingCircle", panel, {0.5f, 0.5f}, {96, 96});
    HudWidgets::AddImage(circle, SpinnerSprite(), Color(1, 1, 1, 0.95f), false);
    GameObject* label = HudWidgets::Node("LoadingLabel", panel, {0.5f, 0.5f}, {400, 50}, {0, -90});
    HudWidgets::AddText(label, "Loading ad...", 30, Color(1, 1, 1, 0.9f), false);
    panel->SetActive(false);
    veil->rewardLoadingPanel = panel;
    veil->rotatingCircle = circle;
    return veil;
}

AppOpenStandby* BuildStandby() {
    // Over the level and the splash (order 0), under the dialogs (10) and the no-internet panel:
    // it must not cover the tutorial's text or the panel the player has to read.
    GameObject* canvas = HudWidgets::Canvas("AppOpenStandbyCanvas", 5);
    GameObject* strip = HudWidgets::Node("AppOpenStandby", canvas, {0.5f, 1.0f}, {540, 40}, {0, -110});
    HudWidgets::AddImage(strip, nullptr, Color(0, 0, 0, 0.28f), false);
    GameObject* label = HudWidgets::Fill("Label", strip);
    HudWidgets::AddText(label, "Tap anywhere to skip the welcome ad", 22, Color(1, 1, 1, 0.9f), false);
    return strip->AddComponent<AppOpenStandby>();
}

}  // namespace AdsOverlays
