/*
 * Assembles the ad surface from three root objects: the world-space canvas with its image, a
 * separate placement component, and the ads manager. The placement gets the canvas, camera and
 * label, and from then on sets the canvas's position and scale. The game manager receives the
 * canvas to switch it, and the ads manager receives the image and the camera.
 */
#include "app/scenes/InGameAdSurface.h"

#include "app/levels/SafeArea.h"
#include "app/scenes/InGameAdPlacement.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "kits/ingame_ads/AdRawImage.h"
#include "src/ads/GadsmeAdsManager.h"
#include "src/game/GameManager.h"

GadsmeAdsManager* InGameAdSurface::Build(const AdsToolsSettings& settings, GameManager& gm, Engine::Camera* camera,
                                         Engine::RectTransform* label) {
    using Engine::GameObject;
    // The surface lives with the level: placed relative to where levels are spawned.
    Engine::Vector3 origin;
    // Without a spawn point the origin keeps its default value, and the surface is still built.
    if (GameObject* spawn = gm.levelSpawnPoint_WithAds.Get()) origin = spawn->transform().position();

    GameObject* surface = GameObject::Create("GadsmeAdSurface");
    auto* canvas = surface->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::WorldSpace;
    canvas->worldCamera = camera;
    auto* rt = Engine::RectTransform::Of(surface);
    // This makes 300 x 200 units. Placement scales the canvas from this height and recomputes the
    // width from its aspect.
    rt->sizeDelta = {kCanvasWidth, kCanvasWidth / 1.5f};
    // Placement later replaces x and y but keeps this z, which holds the surface in the level's
    // plane.
    surface->transform().localPosition = origin;
    auto* placement = GameObject::Create("GadsmeAdPlacement")->AddComponent<InGameAdPlacement>();
    placement->surface = surface;
    placement->camera = camera;
    placement->label = label;
    // The drawings' upper limit is originY + safeTop in world units, so both must be measured from
    // the same spawn point.
    placement->originY = origin.y;
    placement->safeTop = float(LevelTool::SafeArea::ForLevels().top);
    placement->maxHeight = settings.inGameAdMaxHeight;
    placement->margin = settings.inGameAdMargin;

    GameObject* imageObject = GameObject::Create("GadsmeRawImage", surface);
    Engine::RectTransform::Of(imageObject)->Stretch();
    auto* image = imageObject->AddComponent<InGameAds::AdRawImage>();
    surface->SetActive(false);
    gm.GadsmeAdObject = surface;

    auto* manager = GameObject::Create("GadsmeAdsManager")->AddComponent<GadsmeAdsManager>();
    manager->_mainCamera = camera;
    manager->rawImg = image;
    return manager;
}
