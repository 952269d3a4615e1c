#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// Draws a sprite in the world at the object's transform, tinted by `color` (and the
// material's colour), mirrored on either axis on request.
class SpriteRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Sprite; }

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace Engine
