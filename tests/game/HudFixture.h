#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/haptics/Haptics.h"
#include "kits/review/ReviewKit.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/presentation/UiManager.h"
#include "tests/game/GameFlowFixture.h"

namespace Testing {

// The Gameplay scene with its HUD and dialogs, a recording audio device, and helpers that
// play the way a player does: strokes on the level and taps on the interface.
class HudFixture : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        device = std::make_shared<Engine::HeadlessAudioDevice>();
        Engine::AudioDevice::SetCurrent(device);
        Haptics::HapticController::ClearPlayed();
        Review::ReviewKit::ResetToDefaults();
    }
    void TearDown() override {
        GameFlowFixture::TearDown();
        Engine::AudioDevice::SetCurrent(nullptr);
        Review::ReviewKit::ResetToDefaults();
        Engine::Application::ResetToDefaults();
    }

    // `levels` two-segment levels played in order; a returning player unless `firstLaunch`.
    void StartHud(int levels = 3, bool firstLaunch = false) {
        WriteLevels(levels);
        if (!firstLaunch) Engine::PlayerPrefs::SetInt("FTUE", 1);
        std::vector<int> order;
        for (int n = 1; n <= levels; ++n) order.push_back(n);
        StartGameplay(order);
        ui = UiManager::instance.Get();
        ASSERT_NE(ui, nullptr);
        tracer = LineTracer::Instance.Get();
    }

    // Runs frames until the frame with index `frame` has run.
    void RunTo(int64_t frame) {
        while (rt().frameCount() < frame) Frame();
    }
    // A stroke along the whole drawing; returns the frame of the complete event.
    int64_t Win() {
        const size_t before = raises.size();
        auto pts = Line({-3, 0}, {0, 0}, 30);
        auto up = Line({0, 0}, {0, 3}, 30);
        pts.insert(pts.end(), up.begin() + 1, up.end());
        finger.Stroke(pts, 6.0f, false);
        for (int i = 0; i < 30 && Count("complete") == CountBefore("complete", before); ++i) Frame();
        finger.Release();
        return LastFrameOf("complete");
    }
    // A tap on the drawing: the finger lifts before the drawing is done.
    void Fail() {
        finger.Tap({-2, 0});
        Frame(13);  // the failed drawing clears 0.2 s later
    }
    // A tap on an interface object: down and up at the centre of its rectangle.
    void Tap(Engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        const Engine::Vector2 c = Engine::RectTransform::Of(go)->GetScreenRect().Center();
        Engine::Input::QueueFingerDown(0, c);
        Frame();
        Engine::Input::QueueFingerUp(0, c);
        Frame();
    }
    Engine::GameObject* Find(const std::string& path) const {
        Engine::GameObject* go = Engine::GameObject::FindByName(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const auto& p : device->played()) n += p.clip == clip;
        return n;
    }
    static float Scale(Engine::GameObject* go) { return go->transform().localScale.x; }

    int CountBefore(const std::string& event, size_t end) const {
        int n = 0;
        for (size_t i = 0; i < end && i < raises.size(); ++i) n += raises[i].event == event;
        return n;
    }
    int64_t LastFrameOf(const std::string& event) const {
        for (auto it = raises.rbegin(); it != raises.rend(); ++it)
            if (it->event == event) return it->frame;
        return -1;
    }

    std::shared_ptr<Engine::HeadlessAudioDevice> device;
    UiManager* ui = nullptr;
};

}  // namespace Testing
