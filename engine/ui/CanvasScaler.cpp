#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    float s = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screenWidth > 0 && screenHeight > 0) {
        float lw = std::log2(float(screenWidth) / referenceResolution.x);
        float lh = std::log2(float(screenHeight) / referenceResolution.y);
        s = std::exp2(Mathf::Lerp(lw, lh, matchWidthOrHeight));
    }
    // A zero or broken factor would collapse every rectangle; keep the layout usable.
    return (s > 1e-4f && std::isfinite(s)) ? s : 1.0f;
}

}  // namespace Engine
