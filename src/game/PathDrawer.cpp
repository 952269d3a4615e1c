/*
 * Keeps the traced state of one segment and shows it through the clip range of its tube. Awake
 * fetches the components, and Start resets the drawing and lists the neighbours. From then on
 * LineTracer calls DrawLine with the finger's percent, ResetDrawing for a new attempt and SetColor
 * for the stroke and its outcome. Once isPermanent is set, DrawLine changes nothing until
 * ResetDrawing clears it.
 */
#include "src/game/PathDrawer.h"

#include "engine/log/Debug.h"
#include "engine/render/MeshRenderer.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/TubeGenerator.h"
#include "src/game/LineTracer.h"

void PathDrawer::Awake() {
    spline = GetComponent<Splines::SplineComputer>();
    if (spline) spline->updateMode = Splines::UpdateMode::None;
    meshRenderer = GetComponent<Engine::MeshRenderer>();
    if (meshRenderer) {
        // Levels are flat drawings: no shadows, probes, occlusion or motion vectors.
        meshRenderer->shadowCastingMode = Engine::ShadowCastingMode::Off;
        meshRenderer->receiveShadows = false;
        meshRenderer->lightProbeUsage = Engine::LightProbeUsage::Off;
        meshRenderer->reflectionProbeUsage = Engine::ReflectionProbeUsage::Off;
        meshRenderer->allowOcclusionWhenDynamic = false;
        meshRenderer->motionVectorGenerationMode = Engine::MotionVectorGenerationMode::ForceNoMotion;
    }
    tubeGenerator = GetComponent<Splines::TubeGenerator>();
}

void PathDrawer::Start() {
    if (tubeGenerator) tubeGenerator->SetSize(kTubeSize);
    // The segment is recoloured on every stroke; its own material is made now, with the level,
    // rather than on the first touch.
    if (meshRenderer) meshRenderer->material();
    ResetDrawing();
    // Runs in Start because LineTracer::Instance is set in Awake.
    GetMyConnectedSplines();
}

// The drawn part follows the finger both ways until the threshold, then snaps to the whole
// segment. With a threshold of 80, percent 0.5 from the start clips to 0..0.5 and 0.85 to 0..1;
// from the end, 0.5 clips to 0.5..1 and 0.15 to 0..1.
void PathDrawer::DrawLine(double percent, bool traceFromEnd) {
    if (isPermanent) return;
    // The threshold is a single-precision value compared in double precision.
    const float t = completionPercentage / 100.0f;
    drawnPercent = percent;
    if (!traceFromEnd) {
        if (percent >= double(t)) {
            isPermanent = true;
            drawnPercent = 1.0;
        }
        if (tubeGenerator) tubeGenerator->SetClipRange(0.0, drawnPercent);
    } else {
        const float fromEnd = 1.0f - t;
        double clipFrom = percent;
        if (percent <= double(fromEnd)) {
            isPermanent = true;
            drawnPercent = 0.0;
            clipFrom = 0.0;
        }
        if (tubeGenerator) tubeGenerator->SetClipRange(clipFrom, 1.0);
    }
}

void PathDrawer::ResetDrawing() {
    if (tubeGenerator) tubeGenerator->SetClipRange(0.0, 0.0);
    drawnPercent = 0.0;
    isPermanent = false;
}

void PathDrawer::SetColor(const Engine::Color& color) {
    if (meshRenderer && meshRenderer->material()) meshRenderer->material()->color = color;
}

// A permanent segment answers false, which keeps finished segments from being chosen by the
// restart rule in LineTracer::LateUpdate.
bool PathDrawer::IsConnectedTo(const Splines::Node* node) const {
    if (isPermanent || !node) return false;
    return node == startNode.Get() || node == endNode.Get();
}

Splines::Node* PathDrawer::GetOtherNode(const Splines::Node* node) const {
    if (node && node == startNode.Get()) return endNode.Get();
    if (node && node == endNode.Get()) return startNode.Get();
    Engine::Debug::LogWarning("The provided node is not part of this spline.");
    return nullptr;
}

float PathDrawer::GetPercentageValue(bool isFromOtherEnd) const {
    return isFromOtherEnd ? 1.0f - completionPercentage / 100.0f : completionPercentage / 100.0f;
}

bool PathDrawer::AreMyNodesFoundInTheSpline(const PathDrawer* other, const Splines::Node* start,
                                            const Splines::Node* end) {
    const Splines::Node* os = other->startNode.Get();
    const Splines::Node* oe = other->endNode.Get();
    if (start && (start == os || start == oe)) return true;
    if (end && (end == os || end == oe)) return true;
    return false;
}

// The segment finds itself too, as it shares its own nodes; this has no effect in LateUpdate,
// which looks up only candidates other than the current segment. Without a tracer the list stays
// empty. It must be rebuilt if the tracer's segments or their nodes change.
void PathDrawer::GetMyConnectedSplines() {
    myConnectedSplines.clear();
    LineTracer* tracer = LineTracer::Instance.Get();
    if (!tracer) return;
    for (const auto& handle : tracer->pathDrawers)
        if (PathDrawer* segment = handle.Get(); segment && AreMyNodesFoundInTheSpline(segment, startNode.Get(), endNode.Get()))
            myConnectedSplines.push_back(segment);
}
