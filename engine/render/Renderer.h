#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Engine {

// What a renderer is, so the device layer can draw it without a chain of casts.
enum class RendererKind { Mesh, Line, Sprite, Particles };

// Per-renderer switches of the lighting pipeline. The flat 2D drawing uses none of them, but
// the game switches them off explicitly and reads them back, so they are kept as set.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };
enum class MotionVectorGenerationMode { Camera, Object, ForceNoMotion };

// Base of everything that draws in the world. A renderer is drawn while it is enabled and
// its object is active (isActiveAndEnabled); RenderQueue lists them in draw order: by
// `sortingOrder`, then by creation.
//
// Materials: `sharedMaterial()` is the material as assigned, possibly shared with other
// renderers; changing it changes all of them. `material()` gives this renderer its own copy
// the first time it is called (named "<name> (Instance)") and returns that copy from then on,
// so `material()->color = c` recolours this renderer only. `SetMaterial(m)` makes `m` this
// renderer's own material (no further copy); `SetSharedMaterial(m)` assigns without
// ownership, so the next `material()` copies again.
class Renderer : public Component {
public:
    ~Renderer() override;

    virtual RendererKind kind() const = 0;

    int sortingOrder = 0;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    bool allowOcclusionWhenDynamic = true;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;

    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one on first access (a white
    // default material when none is assigned).
    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> material);

    // Drawn this frame: enabled, object active, not destroyed.
    bool isVisible() const { return isActiveAndEnabled() && !IsDestroyed(); }
    // Increases with every renderer made; the tie-breaker of the draw order.
    uint64_t creationOrder() const { return m_creationOrder; }

protected:
    Renderer();

private:
    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    uint64_t m_creationOrder;
};

}  // namespace Engine
