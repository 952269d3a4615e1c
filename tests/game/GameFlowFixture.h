/*
 * Lets tests play the real gameplay scene against level files written on the spot, with nothing
 * shared between tests on disk. Set-up points the resource loader and the preference store at a
 * temporary folder. A test then writes its levels, stores any saved progress and starts the scene,
 * in that order, because the scene reads both as it starts. From then on the test drives the game
 * manager and reads results back from the level instance and the recorded analytics payloads.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenes/GameplayScene.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"
#include "engine/random/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/analytics/InsightsService.h"
#include "src/ads/AdsManager.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/GameManager.h"
#include "kits/splines/SplineRenderer.h"
#include "src/game/HintIndicationScript.h"
#include "src/game/LevelInfo.h"
#include "src/presentation/SoundManager.h"
#include "src/remote_config/FirebaseInitialize.h"
#include "tests/game/LevelFixture.h"

namespace Testing {

// The Gameplay scene over a private asset folder of small levels and a private data folder.
class GameFlowFixture : public LevelFixture {
protected:
    // Process id and test name make the path distinct, so tests running in parallel processes do
    // not delete each other's files.
    std::filesystem::path root;

    void SetUp() override {
        LevelFixture::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("sw-flow-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run may have left a folder under the same name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets" / "Levels");
        std::filesystem::create_directories(root / "data");
        Engine::Application::SetPersistentDataPath((root / "data").string());
        Engine::PlayerPrefs::Open((root / "data" / "settings.db").string());
        Engine::Resources::Reset();
        Engine::Resources::SetRoot((root / "assets").string());
        Analytics::InsightsService::ClearSent();
        // Statics outlive a test, so the placement and the level number are put back by hand.
        AnalyticsManager::PlacementName = "none";
        GameManager::currentLevelIndex = 1;
        // A fixed seed makes the shuffled level order the same in every run.
        Engine::Random::InitState(7);
    }
    void TearDown() override {
        LevelFixture::TearDown();
        // The store is closed before the folder holding its file is deleted.
        Engine::PlayerPrefs::Close();
        Engine::Resources::Reset();
        std::filesystem::remove_all(root);
    }

    // Level files 1..count: a two-segment angle with a hint, named after its number.
    void WriteLevels(int count, bool withHint = true) {
        // Numbers start at 1, as in the level order. The hint's segment entries are indices into
        // the segments list, so [0, 1] covers a-b and then b-c.
        for (int n = 1; n <= count; ++n) {
            std::ofstream out(root / "assets" / "Levels" / ("Level " + std::to_string(n) + ".json"));
            out << R"({"name": "L)" << n << R"(", "nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [0, 0]}, {"id": "c", "pos": [0, 3]}],
                     "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}])"
                << (withHint ? R"(, "hint": {"from": "a", "segments": [0, 1]}})" : "}");
        }
    }

    // Starts the Gameplay scene with the given level order and runs its first frame.
    void StartGameplay(std::vector<int> order) {
        // The order lists file numbers: its first entry is the file shown for level 1.
        SceneSettings settings = SceneSettings::Parse("{}");
        settings.levelsOrder = std::move(order);
        GameplayScene::Register(settings);
        rt().LoadSceneNow(GameplayScene::kBuildIndex);
        Frame();
        gm = GameManager::Instance.Get();
        ASSERT_NE(gm, nullptr);
    }
    // The level file the current instance came from ("" when none is loaded).
    std::string ShownAsset() const {
        Engine::GameObject* level = gm->currentLevelInstance.Get();
        LevelInfo* info = level ? level->GetComponent<LevelInfo>() : nullptr;
        return info ? info->assetPath : "";
    }
    static std::string Asset(int n) { return "Levels/Level " + std::to_string(n); }
    // The payload has to match as a whole string, spacing and key order included.
    int Reports(const std::string& payload) const {
        int n = 0;
        for (auto& e : Analytics::InsightsService::Sent()) n += e.payload == payload;
        return n;
    }

    // Not owned: it belongs to the scene and is null until StartGameplay, which sets it again on
    // each call.
    GameManager* gm = nullptr;
};

}  // namespace Testing
