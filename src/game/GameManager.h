#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "src/game/DayNightModeTheme.h"

namespace Engine {
class Material;
class ParticleSystem;
}  // namespace Engine

// The level flow of the gameplay scene: which level is shown, the themes, and the
// operations behind the gameplay buttons. One instance, reachable as GameManager::Instance.
class GameManager : public Engine::Component {
public:
    static inline Engine::Handle<GameManager> Instance;
    // The player's level number, from 1.
    static inline int32_t currentLevelIndex = 1;

    Engine::Handle<Engine::ParticleSystem> levelTransitionEffect;
    std::shared_ptr<Engine::Material> hintMaterial;
    DayNightModeTheme dayModeTheme;
    DayNightModeTheme nightModeTheme;
    // The theme in force: one of the two above.
    const DayNightModeTheme* currentMode = &dayModeTheme;

    void SetDayNightMode(bool isNightMode);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The theme in force, or a neutral one while no game manager exists (a level played
    // on its own by a tool).
    static const DayNightModeTheme& CurrentTheme();

private:
    void UpdateDayNightThemeData();
};
