#pragma once
#include "app/levels/LevelGeometry.h"
#include "app/levels/TracerState.h"

namespace LevelTool {

// A model of the line tracer's rules on a level's geometry, step for step: the nearest untraced
// segment, the side-of-the-middle start, the restart rule at the node where tracing began, the
// advance rule past 60 %, the completion thresholds, dead ends and the win. It drives no scene;
// the level tool uses it to search for strokes and to judge them until the game's own tracer
// can be run headless for the same purpose.
//
// Distances are measured as the tracer measures them: in three dimensions, single precision,
// from the touch's world point at the camera's near plane (`touchDepth` in front of the drawing)
// to the projected point, so near-ties resolve as they will in the game.
class TracerRules {
public:
    struct Options {
        // Camera at z = -10 with its near plane at 0.3, drawing at z = 0.
        float touchDepth = 9.7f;
    };

    // The rules refer to `geometry`, which must outlive them.
    explicit TracerRules(const LevelGeometry& geometry) : TracerRules(geometry, Options{}) {}
    TracerRules(const LevelGeometry& geometry, Options options);
    explicit TracerRules(LevelGeometry&&) = delete;
    TracerRules(LevelGeometry&&, Options) = delete;

    TracerState Fresh() const;
    // One frame's input: the press (the trace step of that frame follows, as in the game), the
    // trace step with the finger at `finger`, and the lift.
    void PointerDown(TracerState& s, Engine::Vector2 finger) const;
    void Step(TracerState& s, Engine::Vector2 finger) const;
    void PointerUp(TracerState& s) const;

    // The nearest untraced segment to `finger` (ties keep the earlier one), or -1.
    int NearestUntraced(const TracerState& s, Engine::Vector2 finger) const;
    bool IsNodeBlocked(const TracerState& s, int node) const;

    const LevelGeometry& geometry() const { return *m_geometry; }

private:
    float Distance(Engine::Vector2 finger, Engine::Vector2 onDrawing) const;
    void TraceLine(TracerState& s, Engine::Vector2 finger) const;
    void DrawLine(TracerState& s, int segment, double percent, bool fromEnd) const;
    void MakePermanent(TracerState& s, int segment) const;
    void ResetDrawing(TracerState& s, int segment) const;
    int CommonNode(int a, int b) const;
    bool SharesNode(int a, int b) const;
    void TriggerGameOver(TracerState& s) const;

    const LevelGeometry* m_geometry;
    Options m_options;
};

}  // namespace LevelTool
