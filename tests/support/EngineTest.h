#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Testing {

// A data folder of the test's own, empty at the start and removed at the end, so that no
// test reads what another left behind or writes into the player's real folder. The stored
// settings are closed on the way out, so the next test opens its own.
std::filesystem::path EnterPrivateDataFolder();
void LeavePrivateDataFolder(const std::filesystem::path& folder);

// A fresh engine for each test: empty world, clock at zero, log captured and quiet, and a
// private data folder (dataDir).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Runtime::Reset();
        Engine::Debug::SetEchoToStderr(false);
        Engine::Debug::SetCapture(true);
        Engine::Debug::ClearCaptured();
        dataDir = EnterPrivateDataFolder();
    }
    void TearDown() override {
        Engine::Runtime::Reset();
        Engine::Debug::SetCapture(false);
        Engine::Debug::ClearCaptured();
        LeavePrivateDataFolder(dataDir);
    }
    Engine::Runtime& rt() { return Engine::Runtime::Get(); }
    // One frame of 1/60 s.
    void Frame(int n = 1) { rt().RunFrames(n, 1.0 / 60.0); }

    std::filesystem::path dataDir;
};

}  // namespace Testing
