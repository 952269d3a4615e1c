/*
 * Registers the opening scene and builds it: first the services, camera and event system, then the
 * splash canvas, and last the scripts that drive it. The title, tagline, loading bar and policy
 * link are made directly on the canvas with day theme colours. SplashScript is given the bar, its
 * fill and the loading time, and SplashManager is given that script as its callback, so the
 * interface has to exist before the scripts are wired. The tester's log switch and the standby
 * overlays come at the end.
 */
#include "app/scenes/LoadingScene.h"

#include "app/scenes/AdsToolsSettings.h"
#include "app/scenes/AdsOverlays.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/HudWidgets.h"
#include "app/scenes/InternetPanelPrefab.h"
#include "app/scenes/LevelScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "src/ads/MonetizationDebugger.h"
#include "src/consent/PrivacyPolicyBtn.h"
#include "src/consent/SplashManager.h"
#include "src/consent/SplashScript.h"
#include "kits/remote/GameAnalyticsRemoteSource.h"
#include "src/remote_config/InitializeCloudServices.h"

using Engine::GameObject;

void LoadingScene::Register(const SceneSettings& settings) {
    // The panel asset is registered before any scene can be built from here, so its path is
    // already known when something asks for it.
    InternetPanelPrefab::Register();
    // The settings are captured by copy because the builder runs after Register has returned, when
    // the caller's object may be gone.
    Engine::Runtime::Get().RegisterScene(kBuildIndex, kName, [settings] { Build(settings); });
}

namespace {

// Pins an existing object to a point of its parent. Unlike HudWidgets::Node it creates nothing and
// leaves the pivot as it is.
Engine::RectTransform* Rect(GameObject* go, Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 pos = {}) {
    auto* rt = Engine::RectTransform::Of(go);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return rt;
}

}  // namespace

void LoadingScene::Build(const SceneSettings& settings) {
    GameplayScene::EnsureServices(settings);

    // The returned camera is not needed, since the splash is drawn on a canvas.
    LevelScene::BuildCameraAndEvents(settings);
    // The cloud services core, on which the ads remote settings are fetched.
    GameObject::Create("InitializeCloudServices")->AddComponent<InitializeCloudServices>();
    RemoteKit::GameAnalyticsRemoteSource::Start();

    // The splash is laid out on the HUD's scaled canvas (reference 540 x 960, height decides),
    // in canvas units and centred, so that it is whole at every screen shape the window
    // allows, from the narrowest portrait (432 units wide) to a square.
    GameObject* canvasObject = HudWidgets::Canvas("SplashCanvas", 0);

    GameObject* title = GameObject::Create("Title", canvasObject);
    // The anchor is a fraction of the canvas: 0.62 of 960 units puts the title's anchor 595 units
    // up. The tagline's 0.555 gives 533, so with heights of 80 and 40 only about 2 units remain
    // between them. The width of 400 fits the narrowest screen's 432.
    Rect(title, {0.5f, 0.62f}, {400, 80});
    auto* text = title->AddComponent<Engine::Text>();
    text->text = "STROKEWISE";
    text->fontSize = 50;
    text->bold = true;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->color = settings.dayTheme.levelNumTextColor;

    GameObject* tagline = GameObject::Create("Tagline", canvasObject);
    Rect(tagline, {0.5f, 0.555f}, {400, 40});
    auto* sub = tagline->AddComponent<Engine::Text>();
    sub->text = "one line, every stroke";
    sub->fontSize = 22;
    sub->alignment = Engine::TextAnchor::MiddleCenter;
    sub->color = settings.dayTheme.baseLineColor;

    // The bar: a track and its fill, hidden until the loading starts.
    GameObject* bar = GameObject::Create("LoadingBar", canvasObject);
    Rect(bar, {0.5f, 0.3f}, {320, 18});
    bar->AddComponent<Engine::Image>()->color = settings.dayTheme.baseLineColor;
    GameObject* fillObject = GameObject::Create("Fill", bar);
    Engine::RectTransform::Of(fillObject)->Stretch();
    auto* fill = fillObject->AddComponent<Engine::Image>();
    // A filled image shows only the part given by fillAmount, from 0 for empty to 1 for full, so
    // progress needs no resizing.
    fill->type = Engine::Image::Type::Filled;
    fill->fillMethod = Engine::Image::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    fill->color = settings.dayTheme.lineTraceColor;
    // Switching off the track hides the fill too, as it is a child. The script below receives
    // both.
    bar->SetActive(false);

    // The policy the splash accepts, one tap away.
    GameObject* policy = GameObject::Create("PrivacyPolicyLink", canvasObject);
    Rect(policy, {0.5f, 0.08f}, {300, 50});
    // Fully transparent, but it gives the button a touch area of 300 x 50 units, larger than the
    // words themselves.
    policy->AddComponent<Engine::Image>()->color = Engine::Color(0, 0, 0, 0);
    auto* policyText = GameObject::Create("Label", policy)->AddComponent<Engine::Text>();
    Engine::RectTransform::Of(policyText->gameObject())->Stretch();
    policyText->text = "Privacy Policy";
    policyText->fontSize = 22;
    policyText->alignment = Engine::TextAnchor::MiddleCenter;
    // The label would otherwise lie over the touch area and take the tap itself.
    policyText->raycastTarget = false;
    policyText->color = settings.dayTheme.lineTraceColor;
    auto* policyButton = policy->AddComponent<Engine::Button>();
    policyButton->targetGraphic = policy->GetComponent<Engine::Image>();
    // The receiver is added to the same object as the button, so the two live and die together.
    policyButton->onClick.Subscribe(policy->AddComponent<PrivacyPolicyBtn>(), &PrivacyPolicyBtn::VisitWebsite);

    GameObject* splash = GameObject::Create("Splash");
    auto* script = splash->AddComponent<SplashScript>();
    script->loadingObj = bar;
    script->loadingFill = fill;
    script->loadingTime = settings.loadingTime;
    // The script must be added first, since it is the callback set here.
    splash->AddComponent<SplashManager>()->Callback = script;

    // The hidden logs switch for testers, for the first seconds of the run.
    if (!GameObject::FindByName(MonetizationDebugger::kObjectName)) {
        // Reached only when no debugger object exists yet, so building this scene again does not
        // create a second one.
        const AdsToolsSettings tools = AdsToolsSettings::Load();
        MonetizationDebugger::Create(tools.debuggerWidth, tools.debuggerHeight, tools.debuggerPresses,
                                     tools.debuggerLifetime);
    }
    AdsOverlays::BuildStandby();
}
