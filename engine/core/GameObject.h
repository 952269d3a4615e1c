#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class SceneData;

// A scene object: a name, an active flag, a place in the hierarchy, a transform and its
// components. Created through GameObject::Create (or a prefab); destroyed through
// Object::Destroy. The parent owns its children; the scene owns its root objects.
class GameObject final : public Object {
public:
    // Creates an active object under `parent`, or as a root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Creates an object that starts inactive (its components wait for activation).
    static GameObject* CreateInactive(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    GameObject* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return m_children; }
    int childCount() const { return int(m_children.size()); }
    GameObject* GetChild(int index) const;
    // Finds a descendant by a slash-separated path of names ("Canvas/BottomBar/Retry").
    GameObject* Find(std::string_view path) const;
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    // The scene this object belongs to (that of its root).
    SceneData* scene() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : m_children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->m_parent)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }

    // Finds an active object by name among all scenes (the first in hierarchy order).
    static GameObject* FindByName(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    // Engine internals.
    explicit GameObject(std::string name);

private:
    friend class Runtime;
    friend class Component;
    void AttachComponent(std::shared_ptr<Component> c);

    Transform m_transform{this};
    bool m_activeSelf = true;
    bool m_building = false;  // created during a scene or prefab build; lifecycle waits for its end
    GameObject* m_parent = nullptr;
    SceneData* m_scene = nullptr;  // set on roots only
    std::vector<std::shared_ptr<GameObject>> m_children;
    std::vector<std::shared_ptr<Component>> m_components;
};

// Finds the first live component of type T among all scenes' active objects.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace Engine

#include "engine/core/FindObject.inl"
