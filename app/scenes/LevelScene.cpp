/*
 * Creates the objects a level needs and hands back the camera and game manager, so that a caller
 * can add to them. BuildCameraAndEvents is the smallest set, BuildCommon adds the game manager
 * with its themes and win effect, and Build adds one level on top. All positions, sizes and
 * colours that differ by configuration come from the settings.
 */
#include "app/scenes/LevelScene.h"

#include "engine/assets/Prefab.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/render/ParticleSystem.h"
#include "src/game/GameManager.h"
#include "src/game/LevelMaterials.h"

Engine::Camera* LevelScene::BuildCameraAndEvents(const SceneSettings& settings) {
    Engine::GameObject* camObject = Engine::GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().localPosition = settings.cameraPosition;
    auto* camera = camObject->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = settings.cameraOrthographicSize;
    // Only the starting colour: the day theme is used here whatever mode is in force.
    camera->backgroundColor = settings.dayTheme.backgroundColor;
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    return camera;
}

LevelScene::Common LevelScene::BuildCommon(const SceneSettings& settings) {
    Engine::Camera* camera = BuildCameraAndEvents(settings);

    Engine::GameObject* gmObject = Engine::GameObject::Create("GameManager");
    auto* gm = gmObject->AddComponent<GameManager>();
    gm->dayModeTheme = settings.dayTheme;
    gm->nightModeTheme = settings.nightTheme;
    gm->hintMaterial = LevelMaterials::Hint();

    // A burst of confetti-like particles over the drawing when a level is won.
    Engine::GameObject* fx = Engine::GameObject::Create("LevelTransitionEffect", gmObject);
    fx->transform().localPosition = settings.levelSpawnPoint;
    auto* effect = fx->AddComponent<Engine::ParticleSystem>();
    // The effect stays silent after creation; the game manager gets the pointer below and can play
    // it.
    effect->playOnAwake = false;
    effect->loop = false;
    effect->duration = 1.2f;
    effect->burstCount = 90;
    effect->startLifetime = 1.1f;
    effect->startSpeed = 9.0f;
    effect->speedVariation = 0.6f;
    effect->startSize = 0.22f;
    effect->gravity = Engine::Vector3(0, -9.0f, 0);
    // The colour is fixed at build time from the day theme, so the burst does not follow the night
    // theme by itself.
    effect->startColor = settings.dayTheme.successLineColor;
    effect->sortingOrder = 10;
    gm->levelTransitionEffect = effect;
    return {camera, gm};
}

void LevelScene::Build(const SceneSettings& settings, const std::shared_ptr<Engine::Prefab>& level) {
    // The flag is cleared while the scene is being built, so that the game manager does not load
    // levels of its own beside the instance placed below.
    BuildCommon(settings).gameManager->loadLevelsOnStart = false;
    // A null level is allowed and leaves just the common objects.
    if (level) Engine::Instantiate(*level, settings.levelSpawnPoint);
}
