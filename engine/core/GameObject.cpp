/*
 * Maintains the object tree: an object is owned through one list at a time, its parent's children
 * or the roots of a scene, and the back pointers change together with that list. Code here edits
 * only the tree and the flags. When an edit flips the effective active state, Runtime is asked to
 * make the component calls. Objects marked destroyed stay in the lists until the runtime's destroy
 * pass, so the searches by name, path and tag skip them.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

GameObject::GameObject(std::string n) { name = std::move(n); }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Runtime& rt = Runtime::Get();
    auto go = std::make_shared<GameObject>(std::move(name));
    GameObject* raw = go.get();
    // Only a root carries m_scene; a child leaves it null and scene() climbs to the root to read
    // it.
    if (parent) {
        raw->m_parent = parent;
        parent->m_children.push_back(std::move(go));
    } else {
        // Without an active scene one is made on demand, so objects can exist before the first
        // load. Its handle comes from the counter that loads also use.
        SceneData* scene = rt.activeSceneData();
        if (!scene) {
            rt.m_activeScene = std::make_shared<SceneData>();
            rt.m_activeScene->name = "Untitled";
            rt.m_activeScene->handle = ++rt.m_nextSceneHandle;
            scene = rt.m_activeScene.get();
        }
        raw->m_scene = scene;
        scene->roots.push_back(std::move(go));
    }
    // During a build this lists the object, so components added to it wait for EndBuild.
    rt.OnObjectCreated(raw);
    return raw;
}

GameObject* GameObject::CreateInactive(std::string name, GameObject* parent) {
    GameObject* go = Create(std::move(name), parent);
    go->m_activeSelf = false;  // nothing to notify yet: it has no components
    return go;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->m_parent)
        if (!g->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf) return;
    // Under an inactive ancestor both readings are false, so the flag changes without any
    // component call.
    bool was = activeInHierarchy();
    m_activeSelf = active;
    bool now = activeInHierarchy();
    if (was == now || IsDestroyed()) return;
    if (now)
        Runtime::Get().ActivateObject(this);
    else
        Runtime::Get().DeactivateObject(this);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= int(m_children.size())) return nullptr;
    return m_children[size_t(index)].get();
}

// For "A/B" the first pass finds child A and leaves "B", the second finds B and empties the path.
// Only the first live child of a given name is followed: if two are called A, the second is not
// searched.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->m_children)
            if (!c->IsDestroyed() && c->name == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // The cursor is still this object only when the path was empty, which counts as not found.
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

SceneData* GameObject::scene() const {
    const GameObject* g = this;
    while (g->m_parent) g = g->m_parent;
    return g->m_scene;
}

int GameObject::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : (m_scene ? m_scene->roots : m_children);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

void GameObject::SetAsLastSibling() {
    auto& list = m_parent ? m_parent->m_children : m_scene->roots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // Taking the owning pointer out first keeps this object alive across the erase.
    auto self = std::move(*it);
    list.erase(it);
    list.push_back(std::move(self));
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    for (GameObject* g = newParent; g; g = g->m_parent)
        if (g == this) return;  // would make a cycle
    Vector3 world = m_transform.position();
    bool wasActive = activeInHierarchy();

    auto& from = m_parent ? m_parent->m_children : scene()->roots;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::shared_ptr<GameObject> self = std::move(*it);
    // Read before m_parent changes, so a detached child becomes a root of the scene it was in,
    // even if that is not the active one.
    SceneData* sceneOfOld = scene();
    from.erase(it);

    if (newParent) {
        m_parent = newParent;
        m_scene = nullptr;
        newParent->m_children.push_back(std::move(self));
    } else {
        m_parent = nullptr;
        m_scene = sceneOfOld;
        sceneOfOld->roots.push_back(std::move(self));
    }
    if (worldPositionStays) m_transform.SetPosition(world);

    bool nowActive = activeInHierarchy();
    // During a build nothing is notified, since EndBuild activates the listed objects.
    if (wasActive != nowActive && !IsDestroyed() && !m_building) {
        if (nowActive)
            Runtime::Get().ActivateObject(this);
        else
            Runtime::Get().DeactivateObject(this);
    }
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and the list entry must be in place first: outside a build,
    // OnComponentAdded can run Awake and OnEnable before it returns.
    raw->m_gameObject = this;
    m_components.push_back(std::move(c));
    Runtime::Get().OnComponentAdded(raw);
}

GameObject* GameObject::FindByName(std::string_view name) {
    GameObject* found = nullptr;
    Runtime::Get().ForEachObject([&](GameObject* go) {
        // The walk cannot be stopped early, so the check on found keeps the first match.
        if (!found && !go->IsDestroyed() && go->activeInHierarchy() && go->name == name) found = go;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Runtime::Get().ForEachObject([&](GameObject* go) {
        if (!found && !go->IsDestroyed() && go->activeInHierarchy() && go->tag == tag) found = go;
    });
    return found;
}

}  // namespace Engine
