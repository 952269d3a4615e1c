/*
 * Adds one child object for each segment that has a spline, with a renderer that follows that
 * spline. It reads LineTracer::Instance and the segments' splines, both set in Awake, so it has to
 * run in Start or later; without a tracer it draws nothing.
 */
#include "src/game/ShapeDrawer.h"

#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "kits/splines/SplineRenderer.h"
#include "kits/splines/TubeGenerator.h"
#include "src/game/GameManager.h"
#include "src/game/LevelMaterials.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"

void ShapeDrawer::Start() {
    LineTracer* tracer = LineTracer::Instance.Get();
    if (!tracer) return;
    const Engine::Color baseColor = GameManager::CurrentTheme().baseLineColor;
    // The conditional yields a shared_ptr by value, as ShapeBase returns one; binding it to a
    // const reference keeps it alive until the function ends.
    const auto& source = tracer->shapeBaseMaterial ? tracer->shapeBaseMaterial : LevelMaterials::ShapeBase();
    for (size_t i = 0; i < tracer->pathDrawers.size(); ++i) {
        PathDrawer* segment = tracer->pathDrawers[i].Get();
        if (!segment || !segment->spline) continue;
        Engine::GameObject* child = Engine::GameObject::Create(std::to_string(i), gameObject());
        auto* line = child->AddComponent<Splines::SplineRenderer>();
        line->SetSpline(segment->spline);
        const float tubeSize = segment->tubeGenerator ? segment->tubeGenerator->size() : PathDrawer::kTubeSize;
        // Slightly thinner than the traced tube, which can then cover it: 0.28 becomes 0.27.
        line->SetSize(tubeSize - 0.01f);
        if (Engine::MeshRenderer* renderer = line->meshRenderer()) {
            auto material = std::make_shared<Engine::Material>(*source);
            material->color = baseColor;
            renderer->SetMaterial(std::move(material));
            renderer->shadowCastingMode = Engine::ShadowCastingMode::Off;
            renderer->receiveShadows = false;
            renderer->lightProbeUsage = Engine::LightProbeUsage::Off;
            renderer->reflectionProbeUsage = Engine::ReflectionProbeUsage::Off;
            renderer->allowOcclusionWhenDynamic = false;
            renderer->motionVectorGenerationMode = Engine::MotionVectorGenerationMode::ForceNoMotion;
            // Drawn under the traced tubes.
            renderer->sortingOrder = -1;
        }
        // With automatic updates off, the mesh comes from the one explicit rebuild below, after
        // spline, size and material are set.
        line->autoUpdate = false;
        line->RebuildImmediate();
    }
}
