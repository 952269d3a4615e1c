#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

namespace Engine {
class MeshRenderer;
}
namespace Splines {
class SplineComputer;
class TubeGenerator;
class Node;
}  // namespace Splines

// One segment of a level's drawing: a spline from its start node (percent 0) to its end
// node (percent 1), drawn as a tube whose clip range shows how much has been traced. A
// segment traced past its completion threshold becomes permanent. The line tracer drives
// it; a segment never reads input itself.
class PathDrawer : public Engine::Component {
public:
    Splines::SplineComputer* spline = nullptr;
    Splines::TubeGenerator* tubeGenerator = nullptr;
    Engine::Handle<Splines::Node> startNode;
    Engine::Handle<Splines::Node> endNode;
    double drawnPercent = 0.0;
    bool isPermanent = false;
    std::vector<PathDrawer*> myConnectedSplines;
    Engine::MeshRenderer* meshRenderer = nullptr;
    float completionPercentage = 80.0f;

    void DrawLine(double percent, bool traceFromEnd);
    void ResetDrawing();
    void SetColor(const Engine::Color& color);
    bool IsConnectedTo(const Splines::Node* node) const;
    Splines::Node* GetOtherNode(const Splines::Node* node) const;
    float GetPercentageValue(bool isFromOtherEnd) const;
    void GetMyConnectedSplines();
    static bool AreMyNodesFoundInTheSpline(const PathDrawer* other, const Splines::Node* startNode,
                                           const Splines::Node* endNode);

    void Awake() override;
    void Start() override;

    // The tube thickness every segment gets before its first frame.
    static constexpr float kTubeSize = 0.28f;
};
