/*
 * Numbers scene objects through Runtime and forwards destruction and scene survival to it,
 * ignoring null; for DontDestroyOnLoad a component stands for the object that holds it.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

Object::Object() : m_instanceId(int64_t(Runtime::Get().NextInstanceId())) {}

void Object::Destroy(Object* object) {
    if (object) Runtime::Get().MarkDestroyed(object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (go) Runtime::Get().DontDestroyOnLoad(go);
}

}  // namespace Engine
