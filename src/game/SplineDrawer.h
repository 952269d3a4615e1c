#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace Engine {
class LineRenderer;
}

// While a touch is held, moves a pencil from sample to sample of its object's spline and
// leaves a line behind it; when the touch ends, lifts the pencil off beside the line.
class SplineDrawer : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> pencil;
    Engine::Handle<Engine::LineRenderer> lineRenderer;
    float moveDuration = 0.5f;
    float offsetDistance = 1.0f;
    std::vector<Engine::Vector3> splinePoints;
    int currentPointIndex = 0;
    bool isDrawing = false;

    void Start() override;
    void Update() override;

private:
    void MovePencil();
    void LiftPencil();
    Engine::Vector3 Lifted(const Engine::Vector3& p) const { return p + Engine::Vector3(offsetDistance, -offsetDistance, 0); }
};
