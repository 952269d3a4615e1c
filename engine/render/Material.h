#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"

namespace Engine {

// How a surface is drawn: a colour and the name of the shader the device layer maps to a
// drawing mode. Materials are shared by pointer (several renderers may draw with one) and
// copied by value: `std::make_shared<Material>(*other)` is an independent copy, which is
// what a renderer makes when it is asked for its own material (see Renderer::material()).
class Material : public Asset {
public:
    // The shader every line and sprite is drawn with unless a material says otherwise.
    static constexpr const char* kDefaultSpriteShader = "Sprites/Default";
    static constexpr const char* kDefaultShader = "Default";

    Material() = default;
    explicit Material(std::string shaderName, Color color = Color::White());
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    Color color = Color::White();
    std::string name;
    std::string shader = kDefaultShader;
};

}  // namespace Engine
