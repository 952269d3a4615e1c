#pragma once
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Testing {

// A fresh engine for each test: empty world, clock at zero, log captured and quiet.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Runtime::Reset();
        Engine::Debug::SetEchoToStderr(false);
        Engine::Debug::SetCapture(true);
        Engine::Debug::ClearCaptured();
    }
    void TearDown() override {
        Engine::Runtime::Reset();
        Engine::Debug::SetCapture(false);
        Engine::Debug::ClearCaptured();
    }
    Engine::Runtime& rt() { return Engine::Runtime::Get(); }
    // One frame of 1/60 s.
    void Frame(int n = 1) { rt().RunFrames(n, 1.0 / 60.0); }
};

}  // namespace Testing
