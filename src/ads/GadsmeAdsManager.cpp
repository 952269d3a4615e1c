/*
 * Hands the camera to the in-game ad kit before initialising it, then forwards later camera
 * changes; showing and hiding do nothing when the image handle is empty.
 */
#include "src/ads/GadsmeAdsManager.h"

#include "engine/camera/Camera.h"
#include "kits/ingame_ads/InGameAdsKit.h"

void GadsmeAdsManager::Start() {
    intance = this;
    InGameAds::InGameAdsKit::SetMainCamera(_mainCamera.Get());
    InGameAds::InGameAdsKit::Init();
}

void GadsmeAdsManager::ShowGadsMeAd() {
    if (InGameAds::AdRawImage* image = rawImg.Get()) image->SetEnabled(true);
}

void GadsmeAdsManager::HideGadsMeAd() {
    if (InGameAds::AdRawImage* image = rawImg.Get()) image->SetEnabled(false);
}

void GadsmeAdsManager::OnGamePhaseChange(Engine::Camera* newCamera) {
    InGameAds::InGameAdsKit::SetMainCamera(newCamera);
}
