#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/ingame_ads/AdRawImage.h"

namespace Engine {
class Camera;
}

// Starts the in-game ad kit and switches its surface's image on and off. Whether the surface
// is shown at all is the game's decision (it activates GameManager::GadsmeAdObject when the
// remote value says so); this component only starts the kit and shows or hides the image.
//
//   ShowGadsMeAd()               enables rawImg
//   HideGadsMeAd()               disables rawImg; the kit keeps running and rotating campaigns
//   OnGamePhaseChange(camera)    hands the kit a new camera to measure the surface with
class GadsmeAdsManager : public Engine::Component {
public:
    // The last started instance.
    static inline Engine::Handle<GadsmeAdsManager> intance;

    // The game camera handed to the kit; set on the scene object.
    Engine::Handle<Engine::Camera> _mainCamera;
    // The surface image that shows the kit's ad content; set on the scene object.
    Engine::Handle<InGameAds::AdRawImage> rawImg;

    void ShowGadsMeAd();
    void HideGadsMeAd();
    void OnGamePhaseChange(Engine::Camera* newCamera);

    void Start() override;
};
