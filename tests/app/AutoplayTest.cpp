// The autoplay demo wins levels through touch input and carries on where it stopped.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/runner/Autoplay.h"
#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"

namespace {

TEST(AutoplayTest, WinsLevelsAndASecondRunCarriesOn) {
    Engine::Debug::SetEchoToStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / ("sw-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    App::RunOptions options;
    options.dataDir = dir.string();
    options.autoplay = true;
    options.levels = "1-3";
    auto fresh = [] {
        Engine::Runtime::Reset();
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
        Engine::Resources::Reset();
        Engine::PlayerPrefs::Close();
    };
    fresh();
    ASSERT_EQ(App::RunAutoplay(options), 0);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SavedLevelIndex"), 4);

    fresh();  // a new process over the same data folder
    options.levels = "1-5";
    ASSERT_EQ(App::RunAutoplay(options), 0);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SavedLevelIndex"), 6);
    EXPECT_EQ(GameManager::currentLevelIndex, 6);
    fresh();
    Engine::PlatformDefaults::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
