#pragma once
#include <functional>

#include "engine/assets/Asset.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class GameObject;

// A loadable recipe for a tree of scene objects. The recipe creates fresh objects each
// time it runs (under `parent`, or at the scene's top level when it is null), wires their
// fields and returns the root.
//
// Prefabs are recipes by design: there is no copying of an existing object tree. Components
// hold arbitrary C++ state (handles, callbacks, coroutines) that no generic clone could
// duplicate faithfully, so whatever must be instantiated more than once is written as code
// that builds it, by hand or by a builder that reads a data file (a level, a panel).
class Prefab : public Asset {
public:
    using Recipe = std::function<GameObject*(GameObject* parent)>;

    Prefab() = default;
    explicit Prefab(Recipe recipe_) : recipe(std::move(recipe_)) {}

    Recipe recipe;
};

// Runs the prefab's recipe as one build: every object it creates gets its Awake and OnEnable
// only after the whole recipe has wired its fields, and Start before its first Update at the
// start of the next frame. Returns the root (nullptr, with a log line, when the prefab has
// no recipe or the recipe fails). A root that the recipe did not put under `parent` is moved
// there.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
// The same with the root placed at a world position (and rotation) before its Awake.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent = nullptr);

}  // namespace Engine
