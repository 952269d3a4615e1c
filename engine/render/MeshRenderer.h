#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Draws a mesh with the object's transform and its material's colour (times the vertex
// colours, when the mesh has them). The mesh is held here rather than on a separate filter
// component: whoever generates geometry (the tube generator, the spline renderer) fills the
// mesh it shares with this renderer. Several renderers may share one mesh.
class MeshRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Mesh; }

    std::shared_ptr<Mesh> mesh;
};

}  // namespace Engine
