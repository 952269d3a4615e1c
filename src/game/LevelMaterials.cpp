/*
 * Builds each shared material on its first request and keeps it in a function-local static, so
 * later calls return the same object; code that needs another colour must copy it first, as
 * ShapeDrawer does.
 */
#include "src/game/LevelMaterials.h"

#include "engine/render/Material.h"

namespace {
std::shared_ptr<Engine::Material> Make(const char* name, Engine::Color color) {
    auto m = std::make_shared<Engine::Material>(Engine::Material::kDefaultShader, color);
    m->name = name;
    return m;
}
}  // namespace

std::shared_ptr<Engine::Material> LevelMaterials::ShapeBase() {
    static auto m = Make("ShapeBase", {0.8f, 0.81f, 0.84f, 1});
    return m;
}
std::shared_ptr<Engine::Material> LevelMaterials::Tube() {
    static auto m = Make("Tube", {0.16f, 0.47f, 0.96f, 1});
    return m;
}
std::shared_ptr<Engine::Material> LevelMaterials::Hint() {
    static auto m = Make("Hint", {0.98f, 0.72f, 0.12f, 1});
    return m;
}
