#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "src/game/DayNightModeTheme.h"

namespace Engine {
class Material;
}

// The level flow of the gameplay scene: which level asset the player's level number shows,
// loading it, the stored level number, retry, next, skip and hint, the shuffled cycle after
// the last authored level, and the two themes. One instance: GameManager::Instance.
class GameManager : public Engine::Component {
public:
    static inline Engine::Handle<GameManager> Instance;
    // The player's level number, from 1.
    static inline int32_t currentLevelIndex = 1;
    static constexpr const char* levelsFolder = "Levels";

    Engine::Handle<Engine::GameObject> levelSpawnPoint;
    Engine::Handle<Engine::GameObject> levelSpawnPoint_WithAds;
    int32_t startingLevel = 1;
    int32_t maxPlayableLevel = 0;
    Engine::Handle<Engine::GameObject> currentLevelInstance;
    Engine::Handle<Engine::ParticleSystem> levelTransitionEffect;
    bool isMaxLevelCalculated = false;
    std::vector<int32_t> shuffledLevelIndices;
    int32_t shuffledIndex = 0;
    int32_t lastRandomLevelIndex = -1;
    std::shared_ptr<Engine::Material> hintMaterial;
    DayNightModeTheme dayModeTheme;
    DayNightModeTheme nightModeTheme;
    // The theme in force: one of the two above.
    const DayNightModeTheme* currentMode = &dayModeTheme;
    Engine::Handle<Engine::GameObject> GadsmeAdObject;
    std::vector<int32_t> LevelsOrder;
    // Off in the tools that play one level file in this scene: the manager then only holds
    // the themes and the effect, and loads nothing itself.
    bool loadLevelsOnStart = true;

    void RestartLevel();
    void ProceedToNextLevel();
    void SkipCurrentLevel();
    void ShowHint();
    void ResetGameProgress();
    void SetDayNightMode(bool isNightMode);

    // The theme in force, or a neutral one while no game manager exists (a level played
    // on its own by a tool).
    static const DayNightModeTheme& CurrentTheme();
    static void ShuffleArray(std::vector<int32_t>& list);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InitializeGameplay();
    void UpdateDayNightThemeData();
    void LoadLevel();
    void LoadLevelOfCurrentNumber();
    void LoadRandomLevel();
    void LoadRandomLevel(int32_t randomLevelIndex);
    void LoadAsset(int32_t assetNumber);
    bool DoesLevelExist(int32_t levelIndex);
    int32_t CalculateMaxPlayableLevel();
    void InitializeShuffledLevelIndices();
    void OnSkipLevel();
    void DestroyCurrentLevel();
    void PlayClick();
    static std::string LevelLabel();
};
