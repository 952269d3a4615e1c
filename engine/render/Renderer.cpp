/*
 * Registers each renderer with RenderQueue on construction and removes it on destruction, while
 * the setters record in m_ownsMaterial whether material() may return the pointer as it is or must
 * copy it first.
 */
#include "engine/render/Renderer.h"

#include <utility>

#include "engine/render/RenderQueue.h"

namespace Engine {
namespace {
uint64_t g_nextCreationOrder = 0;
}

Renderer::Renderer() : m_creationOrder(++g_nextCreationOrder) { RenderQueue::Add(this); }

Renderer::~Renderer() { RenderQueue::Remove(this); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_ownsMaterial = false;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    // Null doesn't count as owned, so material() after SetMaterial(nullptr) makes a default
    // instead of returning null.
    m_ownsMaterial = m_material != nullptr;
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!m_ownsMaterial) {
        auto copy = m_material ? std::make_shared<Material>(*m_material) : std::make_shared<Material>();
        copy->name = (m_material ? m_material->name : std::string("Default-Material")) + " (Instance)";
        m_material = std::move(copy);
        m_ownsMaterial = true;
    }
    return m_material;
}

}  // namespace Engine
