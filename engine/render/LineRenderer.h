#pragma once
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Which way a line's width extends: towards the camera, or in the object's own XY plane.
enum class LineAlignment { View, TransformZ };

// A polyline through `positionCount()` points, its width and colour interpolated from start
// to end along the points. Positions are world coordinates when `useWorldSpace`, else local
// to the object. Out-of-range indices are logged and ignored (GetPosition then returns zero).
class LineRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Line; }

    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    bool loop = false;
    LineAlignment alignment = LineAlignment::View;
    int numCapVertices = 0;     // round cap segments at each end
    int numCornerVertices = 0;  // round join segments at each corner

    int positionCount() const { return int(m_positions.size()); }
    // Keeps the first positions; new ones start at zero. Negative counts are read as 0.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // Replaces all positions (the count becomes the span's size).
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& positions() const { return m_positions; }

    // Position `index` in world space, whichever space the line is kept in.
    Vector3 WorldPosition(int index) const;
    // Width and colour at `t` in 0..1 along the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

private:
    bool CheckIndex(int index, const char* what) const;
    std::vector<Vector3> m_positions;
};

}  // namespace Engine
