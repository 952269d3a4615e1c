// The autoplay demo wins levels through touch input and carries on where it stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// The picture of the screen as play ended is written, and a picture that cannot be written
// fails the run even though every level was won.
TEST(AutoplayTest, SavesTheScreenshotAtItsEndOrFails) {
    Engine::Debug::SetEchoToStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / ("sw-autoplay-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "taken");
    struct Case { std::filesystem::path shot; int exitCode; bool written; };
    const Case cases[] = {
        {dir / "end.png", 0, true},
        {dir / "taken", 1, false},  // a folder stands where the file should go
    };
    for (const Case& c : cases) {
        Engine::Runtime::Reset();
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
        Engine::Resources::Reset();
        Engine::PlayerPrefs::Close();
        App::RunOptions options;
        options.dataDir = (dir / "data").string();
        std::filesystem::remove_all(dir / "data");
        options.autoplay = true;
        options.levels = "1-1";
        options.screenshot = c.shot.string();
        EXPECT_EQ(App::RunAutoplay(options), c.exitCode) << c.shot;
        if (c.written) {
            std::ifstream in(c.shot, std::ios::binary);
            char magic[8] = {};
            in.read(magic, 8);
            EXPECT_EQ(std::string(magic + 1, 3), "PNG") << c.shot;
        }
    }
    Engine::Runtime::Reset();
    Delegates::ClearAll();
    AppConstants::ResetToDefaults();
    Engine::Resources::Reset();
    Engine::PlayerPrefs::Close();
    Engine::PlatformDefaults::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
