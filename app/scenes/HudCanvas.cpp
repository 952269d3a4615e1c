#include "app/scenes/HudCanvas.h"

#include "app/scenes/DialogPanels.h"
#include "app/scenes/HudWidgets.h"
#include "app/scenes/ThemeArt.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/game/GameManager.h"
#include "src/presentation/ButtonAnimator.h"
#include "src/presentation/CameraScreenResolution.h"
#include "src/presentation/CantDrawPopUp.h"
#include "src/presentation/FPSDisplay.h"
#include "src/presentation/HintPopUp.h"
#include "src/presentation/InAppReview.h"
#include "src/presentation/PulseAnimator.h"
#include "src/presentation/RatePopUp.h"
#include "src/presentation/SettingsPanel.h"
#include "src/presentation/ShakeEffect.h"
#include "src/presentation/TutorialPopUp.h"
#include "src/presentation/UiManager.h"

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using namespace HudWidgets;

namespace {

const Color kWhite{1, 1, 1, 1};

// A round button of the bottom bar at `x` (a fraction of the bar's width).
Engine::Image* BarButton(const char* name, GameObject* bar, float x, const std::shared_ptr<Engine::Sprite>& sprite,
                         Engine::Button*& button) {
    GameObject* go = Node(name, bar, {x, 0.5f}, {76, 76});
    Engine::Image* image = AddImage(go, sprite, kWhite, true);
    button = AddButton(go);
    return image;
}

// The video badge in a button's top-right corner.
Engine::Image* VideoBadge(GameObject* button, const std::shared_ptr<Engine::Sprite>& sprite) {
    GameObject* go = Node("VideoBadge", button, {1.0f, 1.0f}, {34, 34}, {-6, -6});
    return AddImage(go, sprite, kWhite, false);
}

}  // namespace

UiManager* HudCanvas::Build(const SceneSettings& settings, GameManager& gm, Engine::Camera* camera) {
    ThemeArt::Extras extras;
    extras.videoBadgeColor = settings.videoBadgeColor;
    ThemeArt::PaintTheme(gm.dayModeTheme, false, extras);
    ThemeArt::PaintTheme(gm.nightModeTheme, true, extras);
    const DayNightModeTheme& day = gm.dayModeTheme;

    GameObject* canvas = Canvas("HudCanvas", 0);
    auto* ui = canvas->AddComponent<UiManager>();

    // Top: the label. The in-game ad surface beside it is in the level's space
    // (InGameAdSurface).
    GameObject* label = Node("LevelLabel", canvas, {0.5f, 1.0f}, {240, 60}, {0, -22}, {0.5f, 1.0f});
    ui->levelNumTextGameplay = AddText(label, "LEVEL 1", 36, day.levelNumTextColor, true);

    // Bottom: the bar sits in an area above the banner. The bar's anchor point is that area's
    // pivot, so the bar's anchored position is its local position and is (0, 0) as authored.
    GameObject* area = GameObject::Create("BottomArea", canvas);
    {
        auto* rt = Engine::RectTransform::Of(area);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0.0f};
        rt->sizeDelta = {0, 96};
        rt->anchoredPosition = {0, kBannerReserve};
    }
    GameObject* bar = GameObject::Create("BottomUi", area);
    {
        auto* rt = Engine::RectTransform::Of(bar);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0.0f};
        rt->sizeDelta = {0, 96};
    }
    bar->AddComponent<Engine::CanvasGroup>();
    ui->bottomUi = bar;
    Engine::Button* settingsBtn = nullptr;
    Engine::Button* tutorialBtn = nullptr;
    Engine::Button* hintBtn = nullptr;
    Engine::Button* skipBtn = nullptr;
    Engine::Button* retryBtn = nullptr;
    ui->settingsUiBtn = BarButton("Settings", bar, 0.1f, day.settingsSprite, settingsBtn);
    ui->tutorialUiBtn = BarButton("Tutorial", bar, 0.3f, day.tutorialBtnSprite, tutorialBtn);
    ui->hintUiBtn = BarButton("Hint", bar, 0.5f, day.hintSprite, hintBtn);
    ui->skipUiBtn = BarButton("Skip", bar, 0.7f, day.skipSprite, skipBtn);
    ui->retryUiBtn = BarButton("Retry", bar, 0.9f, day.retrySprite, retryBtn);
    Engine::Image* hintBadge = VideoBadge(hintBtn->gameObject(), day.hintVideoIconSprite);
    ui->hintVideoIcon = hintBadge;
    ui->hintAdsIcon = hintBadge->gameObject();
    ui->skipVideoIcon = VideoBadge(skipBtn->gameObject(), day.skipVideoIconSprite);
    ui->hintBtn = hintBtn;
    settingsBtn->onClick.Subscribe(ui, &UiManager::OpenSettingsPanel);
    tutorialBtn->onClick.Subscribe(ui, &UiManager::OpenInitialTutorialScreen);
    // The hint button pays with a rewarded ad, as its video badge says.
    hintBtn->onClick.Subscribe(&gm, &GameManager::ShowHint);
    skipBtn->onClick.Subscribe(&gm, &GameManager::SkipCurrentLevel);
    retryBtn->onClick.Subscribe(&gm, &GameManager::RestartLevel);
    auto* entrance = bar->AddComponent<ButtonAnimator>();
    entrance->buttons = {ui->settingsUiBtn, ui->tutorialUiBtn, ui->hintUiBtn, ui->skipUiBtn, ui->retryUiBtn};

    // The failure indication's vignette, over the edges of everything above.
    GameObject* vignette = Fill("RedVignette", canvas);
    Color vignetteColor = settings.vignetteColor;
    vignetteColor.a = 0.0f;
    ui->redVignetteImage = AddImage(vignette, ThemeArt::Vignette(), vignetteColor, false);

    // The success presentation: dimmer, badge, next button. The finished drawing is the
    // player's reward, so nothing of it stays covered: the dimmer is a band across the bottom
    // of the screen, where the bar of buttons was, no higher than the level's drawing area
    // reaches down (its bottom margin is 145 units at the narrowest screen), and the next
    // button sits on it in the bar's place. The label above keeps its own colours.
    GameObject* dimmer = GameObject::Create("LevelCompleteScreen", canvas);
    {
        auto* rt = Engine::RectTransform::Of(dimmer);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0.0f};
        rt->sizeDelta = {0, kSuccessBandHeight};
        rt->anchoredPosition = {0, 0};
    }
    ui->levelCompleteScreen = AddImage(dimmer, nullptr, Color(0, 0, 0, 0), true);
    dimmer->SetActive(false);

    GameObject* badge = Node("LevelCompleteImage", canvas, {0.5f, 0.62f}, {160, 160});
    badge->transform().localScale = Engine::Vector3(0, 0, 0);
    Engine::Image* tick = AddImage(badge, day.tickUiBtnSprite, kWhite, false);
    ui->LevelCompleteImage = tick;
    ui->tickUiIndicator = tick;

    GameObject* next = Node("NextButton", canvas, {0.5f, 0.0f}, {220, 80}, {0, kBannerReserve + 44});
    ui->nextUiBtn = AddImage(next, day.nextUiBtnSprite, kWhite, true);
    AddButton(next)->onClick.Subscribe(&gm, &GameManager::ProceedToNextLevel);
    ui->nextBtnAnimator = next->AddComponent<PulseAnimator>();
    ui->nextBtn = next;
    next->SetActive(false);

    // The failure sign. It stays up for about a second at every fifth failure; a tap on it
    // offers help with the drawing.
    GameObject* sign = Node("FailedWarningImage", canvas, {0.5f, 0.62f}, {110, 110});
    sign->transform().localScale = Engine::Vector3(0, 0, 0);
    ui->crossUiIndicator = AddImage(sign, day.crossUiBtnSprite, kWhite, true);
    Engine::Button* signButton = AddButton(sign);
    ui->FailedWarningImage = sign;

    // The dialogs, in front of the HUD.
    DialogPanels::Built dialogs = DialogPanels::Build(settings, day);
    ui->settingsPopUp = dialogs.settings->gameObject();
    ui->initialTutorialPopUp = dialogs.tutorial->gameObject();
    ui->hintPopUp = dialogs.hint->gameObject();
    ui->ratePopUp = dialogs.rate->gameObject();
    ui->tutorialBgImage = dialogs.tutorialBg;
    ui->tutorialHeadingImage = dialogs.tutorialHeading;
    ui->tutorialText = dialogs.tutorialText;
    ui->tutorialBaseShapeImage = dialogs.tutorialBaseShape;
    ui->gotItUiBtn = dialogs.gotIt;
    Engine::Handle<GameObject> cantDrawRoot = dialogs.cantDraw->gameObject();
    signButton->onClick.Add([cantDrawRoot] {
        if (GameObject* root = cantDrawRoot.Get()) root->SetActive(true);
    });
    Engine::Handle<CantDrawPopUp> cantDraw = dialogs.cantDraw;
    Engine::Handle<UiManager> hud = ui;
    dialogs.cantDrawHintButton->onClick.Add([cantDraw, hud] {
        if (CantDrawPopUp* d = cantDraw.Get()) d->ClosePanel();
        if (UiManager* h = hud.Get()) h->ShowHintPopUp();
    });

    // Services of the scene that the HUD and the dialogs reach through their instances.
    GameObject::Create("FirstAdLaunchTimer")->AddComponent<FirstAdLaunchTimer>();
    GameObject::Create("InAppReview")->AddComponent<InAppReview>();
    GameObject::Create("FPSDisplay")->AddComponent<FPSDisplay>();
    if (camera) {
        camera->gameObject()->AddComponent<CameraScreenResolution>();
        camera->gameObject()->AddComponent<ShakeEffect>();
    }
    return ui;
}
