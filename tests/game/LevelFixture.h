/*
 * Runs a level from JSON text in the real level scene and records what the game announces. SetUp
 * hooks three static events, Load builds the scene and finds the tracer, and tests then move the
 * finger and read the tracer, its segments and the recorded raises. Load must come before Seg or
 * any use of the tracer. The events and AppConstants outlive a test, so both are reset before and
 * after each one.
 */
#pragma once
#include <string>
#include <vector>

#include "app/scenes/LevelScene.h"
#include "engine/input/InputSimulator.h"
#include "src/game/AppConstants.h"
#include "src/game/GameManager.h"
#include "src/game/Delegates.h"
#include "src/game/LevelAssetBuilder.h"
#include "src/game/LevelFile.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"
#include "tests/support/EngineTest.h"

namespace Testing {

// A level played in front of the Gameplay camera, with the hub's raises counted by frame.
class LevelFixture : public EngineTest {
protected:
    struct Raise {
        std::string event;
        int64_t frame;
    };
    std::vector<Raise> raises;

    void SetUp() override {
        EngineTest::SetUp();
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
        // The handler captures this fixture, so TearDown has to clear the events before the
        // fixture is destroyed.
        auto watch = [this](Engine::Action<>& ev, const char* name) {
            ev.Add([this, name] { raises.push_back({name, Engine::Time::frameCount()}); });
        };
        watch(Delegates::OnLevelCompleteEvent, "complete");
        watch(Delegates::OnLevelFailedEvent, "failed");
        watch(Delegates::OnHintHide, "hintHide");
    }
    void TearDown() override {
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
        EngineTest::TearDown();
    }

    // Loads a level given as JSON text and runs its first frame.
    void Load(const std::string& json) {
        auto prefab = LevelAssetBuilder::FromText("Levels/Test", json);
        // A failed assertion here returns from Load only. The calling test goes on unless it
        // checks for that itself.
        ASSERT_TRUE(prefab) << "fixture level refused";
        rt().RegisterScene(1, "Gameplay", [prefab] { LevelScene::Build(SceneSettings::Parse("{}"), prefab); });
        rt().LoadSceneNow(1);
        Frame();
        // Fetched after the first frame, and again on each Load, since a new scene has its own
        // tracer.
        tracer = LineTracer::Instance.Get();
        ASSERT_NE(tracer, nullptr);
    }
    PathDrawer* Seg(int i) const { return tracer->pathDrawers[size_t(i)].Get(); }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& r : raises) n += r.event == event;
        return n;
    }
    // Gives the frame of the first raise, or -1 if the event was not raised.
    int64_t FrameOf(const std::string& event) const {
        for (auto& r : raises)
            if (r.event == event) return r.frame;
        return -1;
    }
    // Returns steps + 1 points with both ends included, so steps must be at least 1. Line({0, 0},
    // {0, 3}, 30) gives 31 points 0.1 apart.
    static std::vector<Engine::Vector3> Line(Engine::Vector3 a, Engine::Vector3 b, int steps) {
        std::vector<Engine::Vector3> pts;
        for (int i = 0; i <= steps; ++i) pts.push_back(a + (b - a) * (float(i) / float(steps)));
        return pts;
    }

    LineTracer* tracer = nullptr;
    Engine::InputSimulator finger;
};

}  // namespace Testing
