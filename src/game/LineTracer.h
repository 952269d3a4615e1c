#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/PointerEventData.h"
#include "engine/math/Vector3.h"
#include "kits/splines/SplineSample.h"
#include "src/game/PathDrawer.h"

namespace Engine {
class Camera;
class LineRenderer;
class Material;
}  // namespace Engine
namespace Splines {
class Node;
}
class PathDrawer;

// Turns one finger's stroke into tracing of the level's segments: which segment the finger
// is on, how far it is drawn, moving on at shared nodes, and the end of the attempt (won
// when every segment is permanent; failed on lifting early or at a dead end).
//
// It is the level's input surface (it takes the pointer-down and pointer-up events of its
// object) and runs its trace step every frame after all updates.
class LineTracer : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    static inline Engine::Handle<LineTracer> Instance;

    std::vector<Engine::Handle<PathDrawer>> pathDrawers;
    Engine::Handle<Engine::Camera> mainCamera;
    Engine::Handle<Engine::LineRenderer> projectionLine;
    bool isDrawing = false;
    bool canTrace = true;
    bool isGameComplete = false;
    bool isGameFailed = false;
    PathDrawer* currentPathDrawer = nullptr;
    bool traceFromEnd = false;
    Splines::Node* startingNode = nullptr;
    std::vector<PathDrawer*> visitedSplines;
    std::shared_ptr<Engine::Material> shapeBaseMaterial;
    bool showDebugLine = false;
    Engine::PointerEventData cachedPointerEventData;
    Engine::Vector3 touchPosition;
    bool isDragging = false;
    Splines::SplineSample result;
    Splines::SplineSample projection;
    bool isFailedAlready = false;
    Engine::WaitForSeconds wait{0.2f};

    int GetNearestSplineIndex(const Engine::PointerEventData& eventData);
    bool DetermineTraceDirectionOnSwitch(const Engine::Vector3& touchWorldPos, int newSplineIndex);
    void TraceLine(const Engine::PointerEventData& eventData);
    static Splines::Node* GetCommonNode(const PathDrawer* splineA, const PathDrawer* splineB);
    bool LogNearestNodeAndCheckIfCommon(const PathDrawer* nextPathDrawer, const Engine::Vector3& touchWorldPosition);
    void CompleteCurrentSpline();
    void ResetAllDrawings();
    bool IsNodeBlocked(const Splines::Node* node) const;
    bool IsLevelCompleted() const;
    void TriggerGameOver();
    void ShowRayCastingDebugLine(const Engine::Vector3& touchPosition, const Splines::SplineSample& sample);

    Engine::Coroutine OnLevelSuccess();
    Engine::Coroutine OnLevelFailed();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

private:
    Engine::Vector3 ToWorld(const Engine::Vector2& screen) const;
    PathDrawer* Segment(int index) const { return pathDrawers[size_t(index)].Get(); }
};
