#pragma once
#include <memory>

namespace Engine {
class Material;
}

// The materials every level shares, as a level designer would keep them as assets: the
// untraced base drawing's material (coloured by the theme), the tube material each segment
// copies, and the hint line's material.
struct LevelMaterials {
    static std::shared_ptr<Engine::Material> ShapeBase();
    static std::shared_ptr<Engine::Material> Tube();
    static std::shared_ptr<Engine::Material> Hint();
};
