#pragma once
#include "engine/core/Runtime.h"

namespace Engine {

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Runtime::Get().ForEachObject([&](GameObject* go) {
        if (found || go->IsDestroyed()) return;
        if (!includeInactive && !go->activeInHierarchy()) return;
        found = go->GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime::Get().ForEachObject([&](GameObject* go) {
        if (go->IsDestroyed() || (!includeInactive && !go->activeInHierarchy())) return;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace Engine
