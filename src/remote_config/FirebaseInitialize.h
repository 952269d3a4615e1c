#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "src/game/LevelData.h"

// The game's remote configuration. Until its remote values arrive, it holds what the scene
// gave it: the level order, and "0" for both experiments. (The remote fetch is completed with
// the services work.)
class FirebaseInitialize : public Engine::Component {
public:
    static inline Engine::Handle<FirebaseInitialize> Instance;

    std::string DarkThemeTest = "0";
    std::string RedVignettTest = "0";
    LevelData levelList;

    void Awake() override;
    void OnDestroy() override;
};
