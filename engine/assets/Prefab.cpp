/*
 * Turns a prefab's recipe into live scene objects. The public Instantiate overloads all go through
 * one Build, which turns away a prefab without a recipe or a destroyed parent, runs the recipe
 * inside a build scope, and then settles the root's parent and placement. Failures are logged
 * under the prefab's path and returned as nullptr.
 */
#include "engine/assets/Prefab.h"

#include <exception>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Engine {
namespace {

// Ends the build even when the recipe throws, so the runtime never stays in build mode.
struct BuildScope {
    BuildScope() { Runtime::Get().BeginBuild(); }
    ~BuildScope() { Runtime::Get().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

struct Placement {
    Vector3 position;
    std::optional<Quaternion> rotation;
};

GameObject* Build(const Prefab& prefab, GameObject* parent, const std::optional<Placement>& place) {
    std::string label = prefab.path.empty() ? std::string("(unnamed prefab)") : prefab.path;
    if (!prefab.recipe) {
        Debug::LogError("Instantiate: prefab " + label + " has no recipe");
        return nullptr;
    }
    if (parent && parent->IsDestroyed()) {
        Debug::LogError("Instantiate: the parent of " + label + " is destroyed");
        return nullptr;
    }
    // Lives until the function has returned, so the reparenting and placement below still happen
    // in build mode, before the root's Awake.
    BuildScope build;
    GameObject* root = nullptr;
    try {
        root = prefab.recipe(parent);
    } catch (const std::exception& e) {
        Debug::LogError("Instantiate: the recipe of " + label + " failed: " + e.what());
        return nullptr;
    } catch (...) {
        Debug::LogError("Instantiate: the recipe of " + label + " failed");
        return nullptr;
    }
    if (!root) {
        Debug::LogError("Instantiate: the recipe of " + label + " made no object");
        return nullptr;
    }
    if (parent && root->parent() != parent) root->SetParent(parent, false);
    // Comes after the reparenting, because the rotation is worked out against the parent the root
    // finally has.
    if (place) {
        Transform& t = root->transform();
        t.SetPosition(place->position);
        if (place->rotation) {
            // The requested rotation is a world one but the setter takes a local one, so the
            // parent's rotation is taken out first: under a parent turned 90 degrees about an
            // axis, a wanted 120 about the same axis is stored as 30.
            Transform* p = t.parent();
            t.SetLocalRotation(p ? p->rotation().Inverse() * *place->rotation : *place->rotation);
        }
    }
    return root;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) { return Build(prefab, parent, std::nullopt); }

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, GameObject* parent) {
    return Build(prefab, parent, Placement{position, std::nullopt});
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
    return Build(prefab, parent, Placement{position, rotation});
}

}  // namespace Engine
