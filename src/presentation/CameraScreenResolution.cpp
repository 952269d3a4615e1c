#include "src/presentation/CameraScreenResolution.h"

#include <charconv>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"

void CameraScreenResolution::OnEnable() { SetCameraOrthoSize(); }

float CameraScreenResolution::OrthoSizeForAspect(float aspect) {
    // The split at 0.5 is made on the float itself; every other bound is compared with the
    // aspect widened to double, so a float just below a bound (0.51f, 0.48f) falls in the
    // lower row and one just above (0.46f) in the upper row.
    const double a = aspect;
    if (aspect >= 0.5f) {
        if (a >= 0.56) return 9.66f;
        if (a >= 0.55) return 9.6f;
        if (a >= 0.54) return 10.0f;
        if (a >= 0.53) return 10.26f;
        if (a >= 0.52) return 10.38f;
        if (a >= 0.51) return 10.65f;
        return 10.8f;
    }
    if (a > 0.48) return 10.9f;
    if (a > 0.47) return 11.0f;
    if (a > 0.46) return 11.2f;
    if (a > 0.45) return 11.68f;
    return 11.9f;
}

void CameraScreenResolution::SetCameraOrthoSize() {
    const float pixels = float(Engine::Screen::width()) * float(Engine::Screen::height());
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, pixels);
    Engine::Debug::Log("Resolution:" + std::string(text, ec == std::errc() ? end : text));

    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        Engine::Debug::LogWarning("CameraScreenResolution: no main camera to size");
        return;
    }
    camera->orthographicSize = OrthoSizeForAspect(camera->aspect());
}
