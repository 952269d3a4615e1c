#pragma once
#include "engine/core/Component.h"

// Sizes the main camera for the screen's shape each time it is enabled, from a fixed ladder
// of aspect ratios tuned so that the puzzle fills portrait phones of every shape.
class CameraScreenResolution : public Engine::Component {
public:
    void OnEnable() override;

    // The orthographic size the ladder gives for an aspect (width / height) as the camera
    // reports it. The level tool keeps drawings inside the view of every rung.
    static float OrthoSizeForAspect(float aspect);

private:
    void SetCameraOrthoSize();
};
