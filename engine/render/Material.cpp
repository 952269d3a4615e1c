/*
 * Builds a material from a shader name and a colour.
 */
#include "engine/render/Material.h"

#include <utility>

namespace Engine {

Material::Material(std::string shaderName, Color color_) : color(color_), shader(std::move(shaderName)) {}

}  // namespace Engine
