#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/os/DesktopOs.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentInformation.h"
#include "kits/consent/ConsentSheet.h"
#include "tests/support/EngineTest.h"

namespace Testing {

// A private data folder (stored settings, OS preferences, the consent kit's storage) and a
// fresh consent kit answering as `profile` says.
class ConsentFixture : public EngineTest {
protected:
    std::filesystem::path dataDir;
    ConsentKit::ConsentProfile profile;

    void SetUp() override {
        EngineTest::SetUp();
        dataDir = std::filesystem::temp_directory_path() /
                  ("sw-consent-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Engine::Application::SetPersistentDataPath(dataDir.string());
        Engine::PlayerPrefs::Open((dataDir / "settings.db").string());
        Engine::DesktopOs::Reset();
        ConsentKit::ConsentInformation::ResetToDefaults();
        profile = ConsentKit::ConsentProfile{};
    }
    void TearDown() override {
        ConsentKit::ConsentInformation::ResetToDefaults();
        EngineTest::TearDown();
        Engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Apply() { ConsentKit::ConsentInformation::Configure(profile); }
    ConsentKit::ConsentSheet& sheet() { return ConsentKit::ConsentForm::Sheet(); }
    // Frames of 1/60 s until `seconds` of real time have passed.
    void RunReal(double seconds) { Frame(int(seconds * 60.0 + 0.5)); }
};

}  // namespace Testing
