#include "app/scenes/GameplayScene.h"

#include "app/scenes/AdsManagerObject.h"
#include "app/scenes/AdsOverlays.h"
#include "app/scenes/AdsTestScene.h"
#include "app/scenes/ConsentServices.h"
#include "app/scenes/HudCanvas.h"
#include "app/scenes/InGameAdSurface.h"
#include "app/scenes/LevelScene.h"
#include "app/scenes/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "src/ads/AdsManager.h"
#include "src/ads/MonetizationOverlay.h"
#include "src/game/GameManager.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/presentation/SoundManager.h"
#include "src/presentation/UiManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/remote_config/AbTestGameHandler.h"
#include "src/remote_config/FirebaseInitialize.h"
#include "src/remote_config/NewABTestScript.h"

void GameplayScene::Register(const SceneSettings& settings) {
    LevelAssetBuilder::Register();
    Engine::Runtime::Get().RegisterScene(kBuildIndex, kName, [settings] { Build(settings); });
}

AdsManager* GameplayScene::EnsureServices(const SceneSettings& settings) {
    if (!FirebaseInitialize::Instance) {
        auto* remote = Engine::GameObject::Create("FirebaseInitialize")->AddComponent<FirebaseInitialize>();
        remote->levelList.Level = settings.levelsOrder;
    }
    AdsManager* ads = AdsManager::Instance.Get();
    // Inside a scene build the new manager wakes (and registers itself) only when the build ends.
    if (!ads) {
        const AdsManagerSettings adsSettings = AdsManagerSettings::Load();
        ads = AdsManagerObject::Build(adsSettings);
        if (ads) {
            // The MREC the primary network makes at start-up is made where the game shows it,
            // so the Gameplay scene's move to that position keeps it and the first
            // level-complete screen has a loaded MREC to show.
            ads->MrecPos = adsSettings.gameplayMrecPos;
            ConsentServices::Equip(*ads, settings);
        }
    }
    if (!MonetizationOverlay::Instance) {
        auto* overlay = Engine::GameObject::Create("MonetizationOverlay")->AddComponent<MonetizationOverlay>();
        overlay->adsTestSceneIndex = AdsTestScene::kBuildIndex;
        overlay->gameSceneIndex = kBuildIndex;
    }
    if (!SoundManager::instance)
        SoundBank::Equip(*Engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>());
    return ads;
}

void GameplayScene::Build(const SceneSettings& settings) {
    EnsureServices(settings);
    // The timer group is settled before the HUD starts the first-ad cool-down.
    Engine::GameObject::Create("NewABTestScript")->AddComponent<NewABTestScript>();
    const LevelScene::Common common = LevelScene::BuildCommon(settings);
    GameManager* gm = common.gameManager;
    Engine::GameObject* spawn = Engine::GameObject::Create("LevelSpawnPoint");
    spawn->transform().localPosition = settings.levelSpawnPoint;
    gm->levelSpawnPoint_WithAds = spawn;
    gm->startingLevel = settings.startingLevel;
    UiManager* hud = HudCanvas::Build(settings, *gm, common.camera);
    AdsOverlays::BuildVeil();
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->RepositionMREC(AdsManagerSettings::Load().gameplayMrecPos);
    AdsOverlays::BuildStandby();
    InGameAdSurface::Build(AdsToolsSettings::Load(), *gm, common.camera,
                           Engine::RectTransform::Of(hud->levelNumTextGameplay->gameObject()));
    // After the game manager and the HUD: a theme switch needs the level and the HUD.
    Engine::GameObject::Create("AbTestGameHandler")->AddComponent<AbTestGameHandler>();
}
