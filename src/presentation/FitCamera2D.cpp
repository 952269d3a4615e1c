/*
 * Derives an orthographic size from a play area in pixels and the shape of the camera. Start
 * clears the remembered camera and launches a coroutine, which looks for a camera and compares its
 * pixel size with the remembered one. A difference triggers UpdateSize and sets the flag that ends
 * the polling.
 */
#include "src/presentation/FitCamera2D.h"

#include <string>

#include "engine/camera/Camera.h"
#include "engine/log/Debug.h"

void FitCamera2D::Start() {
    attachedCamera = nullptr;
    // Zero differs from the pixel size of a working camera, so the first poll that finds one calls
    // UpdateSize.
    cameraWidth = 0;
    cameraHeight = 0;
    StartCoroutine(CheckCameraSizeCoroutine());
}

void FitCamera2D::UpdateSize() {
    Engine::Camera* camera = attachedCamera ? attachedCamera.Get() : GetComponent<Engine::Camera>();
    if (!camera) {
        Engine::Debug::LogWarning("FitCamera2D: no camera on '" + gameObject()->name + "' to size");
        return;
    }
    cameraWidth = camera->pixelWidth();
    cameraHeight = camera->pixelHeight();
    // This guards the divisions below, since each of these values is a divisor or would give a
    // useless size.
    if (pixelsPerUnit <= 0 || playAreaWidth <= 0 || playAreaHeight <= 0 || cameraWidth <= 0 || cameraHeight <= 0) {
        Engine::Debug::LogWarning("FitCamera2D: cannot fit a play area of " + std::to_string(playAreaWidth) + "x" +
                                  std::to_string(playAreaHeight) + " at " + std::to_string(pixelsPerUnit) +
                                  " pixels per unit on " + std::to_string(cameraWidth) + "x" +
                                  std::to_string(cameraHeight) + "; the camera keeps its size");
        return;
    }

    const float height = float(playAreaHeight);
    const float playAspect = float(playAreaWidth) / height;
    const float cameraAspect = float(cameraWidth) / float(cameraHeight);
    // The height that must be visible for the full width to fit. A 1080x1920 area on a 1080x2400
    // camera gives 0.5625 / 0.45 * 1920 = 2400 pixels.
    const float fitWidthHeight = (playAspect / cameraAspect) * height;
    float visibleHeight;
    switch (fitType) {
        case FitType::FitWidth: visibleHeight = fitWidthHeight; break;
        case FitType::FitHeight: visibleHeight = height; break;
        case FitType::SafeFit: visibleHeight = cameraAspect <= playAspect ? fitWidthHeight : height; break;
        default: return;
    }
    // The orthographic size is half the visible height in world units: 2400 pixels at 100 per unit
    // give 12.
    camera->orthographicSize = visibleHeight / float(pixelsPerUnit) * 0.5f;
}

Engine::Coroutine FitCamera2D::CheckCameraSizeCoroutine() {
    Engine::WaitForSeconds wait(updateInterval);
    while (true) {
        if (!attachedCamera) attachedCamera = GetComponent<Engine::Camera>();
        Engine::Camera* camera = attachedCamera.Get();
        if (camera && (camera->pixelWidth() != cameraWidth || camera->pixelHeight() != cameraHeight)) {
            UpdateSize();
            setCameraSize = true;
        }
        co_await wait;
        // Tested after the wait, so even a flag set beforehand lets one poll run.
        if (setCameraSize) co_return;
    }
}
