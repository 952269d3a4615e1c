#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "kits/remote/CloudRemoteSettings.h"
#include "kits/remote/CloudServicesCore.h"
#include "kits/remote/MainThreadQueue.h"
#include "kits/remote/RemoteSource.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/remote_config/AbTestGameHandler.h"
#include "src/remote_config/AdsRemoteSettings.h"
#include "tests/support/EngineTest.h"

namespace Testing {

// Every remote service and what it feeds as at a fresh process start (the data folder stays).
inline void ResetRemoteServices() {
    RemoteKit::MainThreadQueue::Clear();
    RemoteKit::BackendRemoteConfig::ResetForTests();
    RemoteKit::CloudRemoteSettings::ResetForTests();
    RemoteKit::CloudServicesCore::ResetForTests();
    AdsRemoteSettings::ResetInForce();
    AppConstants::ResetToDefaults();
    Delegates::ClearAll();
    AbTestGameHandler::isAbTestConfigured = false;
}

// A private data folder and a private remote folder, and every remote service as at a fresh
// process start.
class RemoteFixture : public EngineTest {
protected:
    std::filesystem::path dir;
    std::filesystem::path remoteDir;

    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("sw-remote-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        remoteDir = dir / "remote";
        std::filesystem::create_directories(remoteDir);
        std::filesystem::create_directories(dir / "data");
        Engine::Application::SetPersistentDataPath((dir / "data").string());
        Engine::PlayerPrefs::Open((dir / "data" / "settings.db").string());
        std::string error;
        ASSERT_TRUE(RemoteKit::RemoteSource::Set(remoteDir.string(), error)) << error;
        FreshProcess();
    }
    void TearDown() override {
        RemoteKit::RemoteSource::Shutdown();
        FreshProcess();
        RemoteKit::RemoteSource::Reset();
        Engine::PlayerPrefs::Close();
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // What a new run of the app starts from: nothing in memory, the data folder as it is.
    void FreshProcess() { ResetRemoteServices(); }

    void WriteRemote(const std::string& name, const std::string& text) {
        std::ofstream(remoteDir / name, std::ios::binary | std::ios::trunc) << text;
    }
};

}  // namespace Testing
