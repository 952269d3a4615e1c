#include "src/remote_config/FirebaseInitialize.h"

void FirebaseInitialize::Awake() {
    if (Instance && Instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
}

void FirebaseInitialize::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}
