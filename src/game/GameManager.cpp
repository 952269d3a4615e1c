/*
 * Loads, replaces and advances levels, and applies the colours of the current theme.
 * currentLevelIndex is the player's progress, and LoadLevelOfCurrentNumber turns it into an asset:
 * through LevelsOrder up to maxPlayableLevel, then through a shuffled list that repeats. The paths
 * that change level destroy the old instance first and end in LoadAsset, which raises
 * OnGameStartEvent. Progress is kept in the preferences under one key.
 */
#include "src/game/GameManager.h"

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"
#include "engine/render/Material.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ads/AdsManager.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/game/LineTracer.h"
#include "src/platform/MobileToast.h"
#include "src/presentation/SoundManager.h"
#include "src/presentation/UiManager.h"
#include "src/remote_config/FirebaseInitialize.h"

namespace {
constexpr const char* kSavedLevelIndex = "SavedLevelIndex";
}

void GameManager::Awake() { Instance = this; }

void GameManager::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying an older manager does not
    // unregister its replacement.
    if (Instance.Get() == this) Instance = nullptr;
}

void GameManager::Start() {
    // Copied before gameplay starts, because LoadLevel reads it. Without the remote object,
    // LevelsOrder keeps the value it has.
    if (FirebaseInitialize* remote = FirebaseInitialize::Instance.Get()) LevelsOrder = remote->levelList.Level;
    if (loadLevelsOnStart) InitializeGameplay();
    // The day theme applies at start; the experiments may switch it afterwards.
    SetDayNightMode(false);
}

std::string GameManager::LevelLabel() { return "Level" + std::to_string(currentLevelIndex); }

// The order matters: the shuffled list is built from maxPlayableLevel, and the load then chooses
// between the two sources by comparing with it.
void GameManager::InitializeGameplay() {
    currentLevelIndex = Engine::PlayerPrefs::GetInt(kSavedLevelIndex, startingLevel);
    if (currentLevelIndex < 1) {
        // A stored number below 1 cannot index the level order; it can only come from a
        // damaged or hand-edited store.
        Engine::Debug::LogWarning("Stored level number " + std::to_string(currentLevelIndex) + " is invalid; starting at " +
                                  std::to_string(startingLevel));
        currentLevelIndex = startingLevel;
    }
    // Counting probes one asset per level, so it is done once for this manager and the result
    // kept.
    if (!isMaxLevelCalculated) {
        maxPlayableLevel = CalculateMaxPlayableLevel();
        isMaxLevelCalculated = true;
    }
    InitializeShuffledLevelIndices();
    LoadLevelOfCurrentNumber();
}

bool GameManager::DoesLevelExist(int32_t levelIndex) {
    // Counting the levels ends at the first number without an asset: a normal end, not a fault.
    return Engine::Resources::Probe<Engine::Prefab>(LevelAssetBuilder::AssetPath(levelIndex)) != nullptr;
}

// Counts without gaps from 1: with assets 1, 2 and 4 the result is 2, and level 4 is never reached
// by the count.
int32_t GameManager::CalculateMaxPlayableLevel() {
    int32_t n = 0;
    while (DoesLevelExist(n + 1)) ++n;
    return n;
}

void GameManager::InitializeShuffledLevelIndices() {
    shuffledLevelIndices.clear();
    for (int32_t i = 1; i <= maxPlayableLevel; ++i) shuffledLevelIndices.push_back(i);
    ShuffleArray(shuffledLevelIndices);
}

// Fisher-Yates shuffle: each pass swaps a random slot among the first m into the last of them and
// then leaves it alone. With three entries, k comes from 0 to 2 and slot 2 is settled, then from 0
// to 1 for slot 1. k has to stay below m, or the swap would leave the list.
void GameManager::ShuffleArray(std::vector<int32_t>& list) {
    int m = int(list.size());
    while (m > 1) {
        const int k = Engine::Random::Range(0, m);
        --m;
        std::swap(list[size_t(m)], list[size_t(k)]);
    }
}

// Takes an asset number, not a level number. A missing prefab is logged and no instance is
// created, but the start event is still raised, so listeners cannot rely on a level being present.
void GameManager::LoadAsset(int32_t assetNumber) {
    const std::string path = LevelAssetBuilder::AssetPath(assetNumber);
    auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
    if (prefab) {
        levelSpawnPoint = levelSpawnPoint_WithAds;
        const Engine::Vector3 at = levelSpawnPoint ? levelSpawnPoint->transform().position() : Engine::Vector3{};
        currentLevelInstance = Engine::Instantiate(*prefab, at);
    } else {
        Engine::Debug::LogError("Level not found: " + path);
    }
    Delegates::OnGameStartEvent.Invoke();
}

// Level numbers start at 1 and the order at 0. With the order {5, 2, 9}, level 3 plays asset 9,
// while level 4 has no entry and plays asset 4.
void GameManager::LoadLevel() {
    const int32_t index = currentLevelIndex - 1;
    int32_t asset = currentLevelIndex;
    if (index >= 0 && index < int32_t(LevelsOrder.size())) {
        asset = LevelsOrder[size_t(index)];
    } else {
        // The order is shorter than the authored levels: reading past its end would be
        // undefined; play the asset of the same number instead.
        Engine::Debug::LogWarning("Level order has no entry for level " + std::to_string(currentLevelIndex) +
                                  "; playing asset " + std::to_string(asset));
    }
    LoadAsset(asset);
}

void GameManager::LoadLevelOfCurrentNumber() {
    // Authored levels in the level order, then the shuffled cycle.
    if (currentLevelIndex > maxPlayableLevel)
        LoadRandomLevel();
    else
        LoadLevel();
}

// Loads the given asset without moving the cycle, which lets RestartLevel replay it.
void GameManager::LoadRandomLevel(int32_t randomLevelIndex) { LoadAsset(randomLevelIndex); }

void GameManager::LoadRandomLevel() {
    if (shuffledLevelIndices.empty()) {
        // No authored level at all: there is nothing to cycle through.
        Engine::Debug::LogError("Level not found: no authored levels to cycle through");
        Delegates::OnGameStartEvent.Invoke();
        return;
    }
    // Wraps to the start without shuffling again: the list {2, 3, 1} plays 2, 3, 1, 2 and so on.
    if (shuffledIndex >= int32_t(shuffledLevelIndices.size())) shuffledIndex = 0;
    const int32_t n = shuffledLevelIndices[size_t(shuffledIndex)];
    ++shuffledIndex;
    // Remembered because shuffledIndex already points at the next entry, while a restart needs
    // this one.
    lastRandomLevelIndex = n;
    LoadRandomLevel(n);
}

void GameManager::PlayClick() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySFX_UI(sound->gameSoundSFX.buttonClickSound, 1.0f);
}

void GameManager::DestroyCurrentLevel() {
    if (Engine::GameObject* level = currentLevelInstance.Get()) {
        // The old level stops receiving calls at once and is gone at the end of the frame.
        Engine::Object::Destroy(level);
    }
    // The reference is dropped before unused assets are unloaded. LoadAsset sets it again only if
    // a prefab is found.
    currentLevelInstance = nullptr;
    Engine::Resources::UnloadUnusedAssets();
}

void GameManager::RestartLevel() {
    PlayClick();
    if (AppConstants::ShowAdOnRetryLevel) {
        if (AdsManager* ads = AdsManager::Instance.Get()) {
            ads->MrecStatus = false;
            ads->ShowInterstitial("RetryLevel");
        }
    }
    DestroyCurrentLevel();
    // -1 means the cycle has not supplied a level yet, so there is no random asset to repeat. Past
    // the authored levels the same asset is loaded again and the cycle does not advance.
    if (currentLevelIndex <= maxPlayableLevel || lastRandomLevelIndex == -1)
        LoadLevel();
    else
        LoadRandomLevel(lastRandomLevelIndex);
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {LevelLabel(), "RetryLevel"});
    Delegates::OnGameRestartEvent.Invoke();
}

void GameManager::ProceedToNextLevel() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (ads) ads->MrecStatus = false;
    // Tested before the number goes up, so it refers to the level just finished. With the switch
    // on, going from level 1 to 2 shows no ad, while going from 2 to 3 does.
    if (!(AppConstants::skipAdOnFirstLevel && currentLevelIndex <= 1))
        if (ads) ads->ShowInterstitial("LevelNextBtn");
    ++currentLevelIndex;
    // Stored before the load, so listeners of the start event already find the new number in the
    // preferences.
    Engine::PlayerPrefs::SetInt(kSavedLevelIndex, currentLevelIndex);
    PlayClick();
    DestroyCurrentLevel();
    LoadLevelOfCurrentNumber();
    Engine::PlayerPrefs::SetInt(kSavedLevelIndex, currentLevelIndex);
    Engine::PlayerPrefs::Save();
    Delegates::OnGameRestartEvent.Invoke();
}

void GameManager::SkipCurrentLevel() {
    AdsManager* ads = AdsManager::Instance.Get();
    // No ad means no skip: the level stays as it is, and the player only sees the toast.
    if (!ads || !ads->HasRewarded()) {
        MobileToast::Show("Sorry, No Video Available!", true);
        if (ads) ads->RequestRewarded();  // so that a later tap can find one
        return;
    }
    Engine::Action<> reward;
    // Level and number change only when the ads manager raises this reward, not when the ad is
    // requested.
    reward.Subscribe(this, &GameManager::OnSkipLevel);
    ads->ShowRewarded(reward, "SkipLevel");
}

void GameManager::OnSkipLevel() {
    PlayClick();
    // Reported before the number goes up, so the label names the skipped level and not the one
    // that follows.
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {LevelLabel(), "SkipLevel"});
    DestroyCurrentLevel();
    ++currentLevelIndex;
    LoadLevelOfCurrentNumber();
    Engine::PlayerPrefs::SetInt(kSavedLevelIndex, currentLevelIndex);
    Engine::PlayerPrefs::Save();
}

void GameManager::ShowHint() {
    PlayClick();
    AdsManager* ads = AdsManager::Instance.Get();
    if (ads && ads->HasRewarded()) {
        // The shared event itself serves as the reward, so its subscribers show the hint and
        // nothing here needs to know them.
        ads->ShowRewarded(Delegates::OnHintShown, "HintBtn");
    } else {
        MobileToast::Show("Sorry, No Video Available!", true);
        if (ads) ads->RequestRewarded();  // so that a later tap can find one
    }
}

void GameManager::ResetGameProgress() {
    Engine::PlayerPrefs::SetInt(kSavedLevelIndex, 1);
    currentLevelIndex = 1;
    ProceedToNextLevel();
}

// Usable before a manager exists or a mode is set. The fallback is built on the first call and
// lasts for the program; otherwise the reference points into the manager and must not be kept
// beyond its life.
const DayNightModeTheme& GameManager::CurrentTheme() {
    static const DayNightModeTheme neutral = DayNightModeTheme::DefaultDay();
    GameManager* gm = Instance.Get();
    return gm && gm->currentMode ? *gm->currentMode : neutral;
}

void GameManager::SetDayNightMode(bool isNightMode) {
    // Points at this manager's own theme rather than copying it. Later edits to that theme show up
    // in CurrentTheme at once, but on screen only after UpdateDayNightThemeData.
    currentMode = isNightMode ? &nightModeTheme : &dayModeTheme;
    UpdateDayNightThemeData();
}

// Needs currentMode to be set, since it is dereferenced without a check; SetDayNightMode sees to
// that. Camera, tracer, HUD and hint material are each optional and skipped when absent.
void GameManager::UpdateDayNightThemeData() {
    if (auto* cam = Engine::Camera::main()) cam->backgroundColor = currentMode->backgroundColor;
    if (auto* tracer = LineTracer::Instance.Get(); tracer && tracer->shapeBaseMaterial)
        tracer->shapeBaseMaterial->color = currentMode->baseLineColor;
    const DayNightModeTheme& theme = *currentMode;
    // The HUD's texts, images and button sprites (a level played alone by a tool has no HUD).
    if (UiManager* ui = UiManager::instance.Get()) {
        // Generic over the handle type, so texts and images share it; an empty handle is skipped.
        auto color = [](auto& handle, const Engine::Color& c) {
            if (auto* graphic = handle.Get()) graphic->color = c;
        };
        // A null sprite is assigned as well, so a theme without one replaces whatever the image
        // showed before.
        auto sprite = [](Engine::Handle<Engine::Image>& handle, const std::shared_ptr<Engine::Sprite>& s) {
            if (Engine::Image* image = handle.Get()) image->sprite = s;
        };
        color(ui->levelNumTextGameplay, theme.levelNumTextColor);
        color(ui->tutorialBgImage, theme.backgroundColor);
        color(ui->tutorialHeadingImage, theme.tutorialTextColor);
        color(ui->tutorialText, theme.tutorialTextColor);
        color(ui->tutorialBaseShapeImage, theme.baseLineColor);
        sprite(ui->tutorialUiBtn, theme.tutorialBtnSprite);
        sprite(ui->settingsUiBtn, theme.settingsSprite);
        sprite(ui->hintUiBtn, theme.hintSprite);
        sprite(ui->skipUiBtn, theme.skipSprite);
        sprite(ui->retryUiBtn, theme.retrySprite);
        sprite(ui->tickUiIndicator, theme.tickUiBtnSprite);
        sprite(ui->crossUiIndicator, theme.crossUiBtnSprite);
        sprite(ui->gotItUiBtn, theme.gotItUiBtnSprite);
        sprite(ui->nextUiBtn, theme.nextUiBtnSprite);
        sprite(ui->hintVideoIcon, theme.hintVideoIconSprite);
        sprite(ui->skipVideoIcon, theme.skipVideoIconSprite);
    }
    // Outside the HUD block, so the hint line takes the theme's colour even without a HUD.
    if (hintMaterial) hintMaterial->color = theme.tutorialHintLineColor;
}
