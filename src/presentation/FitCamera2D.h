#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

namespace Engine {
class Camera;
}

// Sizes its camera so that an authored play area (in pixels, at pixelsPerUnit) fits the
// screen by one of three rules. Applied once per scene start: it polls until the camera is
// there and sized, then stops; later changes of the screen are not followed.
class FitCamera2D : public Engine::Component {
public:
    enum class FitType : int32_t {
        // The whole play area is always visible: full width on screens narrower than the
        // play area, full height on wider ones.
        SafeFit = 0,
        // The play area's full height, whatever the screen shape.
        FitHeight = 1,
        // The play area's full width.
        FitWidth = 2,
    };

    FitType fitType = FitType::SafeFit;
    int32_t pixelsPerUnit = 100;
    int32_t playAreaWidth = 1080;
    int32_t playAreaHeight = 1920;
    // Seconds between polls.
    float updateInterval = 0.1f;
    // The size has been applied; ends the polling.
    bool setCameraSize = false;
    // The camera to size; the camera on this object when unset. Cleared at start.
    Engine::Handle<Engine::Camera> attachedCamera;
    // The camera's pixel size when the size was last computed.
    int32_t cameraWidth = 0;
    int32_t cameraHeight = 0;

    void Start() override;

    // Computes the orthographic size for the current camera and applies it.
    void UpdateSize();
    Engine::Coroutine CheckCameraSizeCoroutine();
};
