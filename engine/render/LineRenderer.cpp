/*
 * Stores the points of a line and computes positions, widths and colours from them on request.
 * Single-point access goes through CheckIndex, which logs a bad index, so callers carry on with a
 * zero vector or an unchanged line.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/math/Mathf.h"

namespace Engine {

// A negative count cast straight to size_t would ask for a huge vector.
void LineRenderer::SetPositionCount(int count) { m_positions.resize(size_t(std::max(count, 0))); }

bool LineRenderer::CheckIndex(int index, const char* what) const {
    if (index >= 0 && index < positionCount()) return true;
    Debug::LogError(std::string("LineRenderer.") + what + ": index " + std::to_string(index) +
                    " is out of bounds (positionCount " + std::to_string(positionCount()) + ")");
    return false;
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (CheckIndex(index, "SetPosition")) m_positions[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return CheckIndex(index, "GetPosition") ? m_positions[size_t(index)] : Vector3{};
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    // The span must not view this line's own positions(): assign may overwrite or free them while
    // reading.
    m_positions.assign(positions.begin(), positions.end());
}

Vector3 LineRenderer::WorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    if (useWorldSpace || !gameObject()) return p;
    return gameObject()->transform().TransformPoint(p);
}

float LineRenderer::WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t); }

Color LineRenderer::ColorAt(float t) const {
    // Clamping once here lets the four channels use the unclamped form; t = 1.5 gives endColor.
    t = Mathf::Clamp01(t);
    return {Mathf::LerpUnclamped(startColor.r, endColor.r, t), Mathf::LerpUnclamped(startColor.g, endColor.g, t),
            Mathf::LerpUnclamped(startColor.b, endColor.b, t), Mathf::LerpUnclamped(startColor.a, endColor.a, t)};
}

}  // namespace Engine
