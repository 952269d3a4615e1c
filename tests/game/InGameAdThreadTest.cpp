// The in-game ad of the Gameplay scene: the surface in the level's space beside the label,
// the kit started with the scene camera before the first frame, hiding that keeps the kit
// running, a new camera handed over, and its picture in a level. The kit answers on its own
// thread: also run under ThreadSanitizer.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/levels/SafeArea.h"
#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "kits/ingame_ads/AdRawImage.h"
#include "kits/ingame_ads/InGameAdsKit.h"
#include "src/ads/GadsmeAdsManager.h"
#include "src/game/AppConstants.h"
#include "src/presentation/TutorialPopUp.h"
#include "tests/game/HudFixture.h"

namespace {

using InGameAds::InGameAdsKit;
using nlohmann::json;

// The tests look at the ad from two sides: the live surface reached through the manager, and the
// journal of events the kit writes to disk. The scene takes the static showGadsmeAd flag into
// account when it starts, so a test sets it before StartHud and TearDown clears it for the next
// one. Waits are counted in frames, 60 to a second.
class InGameAdThreadTest : public Testing::HudFixture {
protected:
    void TearDown() override {
        AppConstants::showGadsmeAd = false;
        HudFixture::TearDown();
    }
    // Reads the whole journal again at each call, so counts add up from the start of the test and
    // a later check includes earlier events. If the file does not exist yet the loop never runs
    // and the result is empty.
    std::vector<json> Events(const std::string& event) const {
        std::ifstream in(root / "data" / InGameAdsKit::kJournal);
        std::vector<json> out;
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line);
            if (j["event"] == event) out.push_back(j);
        }
        return out;
    }
    GadsmeAdsManager* Manager() const { return GadsmeAdsManager::intance.Get(); }
    // Goes through Manager() without a null check, so it can be used only once StartHud has
    // created the manager.
    InGameAds::AdRawImage* Surface() const { return Manager()->rawImg.Get(); }
};

TEST_F(InGameAdThreadTest, TheSurfaceShowsTheKitsAdsBesideTheLabelAndHidingKeepsTheKitRunning) {
    AppConstants::showGadsmeAd = true;
    StartHud();
    ASSERT_NE(Manager(), nullptr) << "started before the first frame";
    EXPECT_EQ(InGameAdsKit::mainCamera(), Engine::Camera::main());
    // Asks only that the kit has been started, not for one particular state.
    EXPECT_NE(InGameAdsKit::GetStatus().state, InGameAdsKit::State::NotInitialized);
    EXPECT_TRUE(gm->GadsmeAdObject->activeSelf());
    EXPECT_EQ(Surface()->gameObject()->parent(), gm->GadsmeAdObject.Get());

    // In the level's space: a world-space surface on screen, above the drawings, clear of the
    // level label.
    const Engine::Rect surface = Surface()->rectTransform()->GetScreenRect();
    const Engine::Rect label = Engine::RectTransform::Of(ui->levelNumTextGameplay->gameObject())->GetScreenRect();
    EXPECT_GE(surface.x, 0);
    // Screen y grows upwards, so y + height is the top edge, compared with a screen 960 high.
    EXPECT_LE(surface.y + surface.height, 960);
    EXPECT_TRUE(surface.x + surface.width <= label.x || surface.x >= label.x + label.width) << "beside the label";
    EXPECT_GT(surface.y, Engine::Camera::main()->WorldToScreenPoint({0, 7.0f, 0}).y) << "above the drawings";

    Frame(120);  // ready at 0.5 s, the creative at 0.8 s, its second on screen
    EXPECT_TRUE(Surface()->hasCreative());
    // The creative arrives at 0.8 s and needs one second on screen, so the impression falls at
    // about 1.8 s, inside the two seconds run above.
    EXPECT_EQ(Events("impression").size(), 1u);

    Manager()->HideGadsMeAd();
    EXPECT_FALSE(Surface()->enabled());
    EXPECT_TRUE(gm->GadsmeAdObject->activeSelf()) << "only the image is hidden";
    EXPECT_EQ(Events("hidden").size(), 1u);
    // Kept to prove that the kit moved on to a newer creative while the image was off.
    const uint64_t shown = Surface()->creativeSerial();
    Frame(60 * 16);  // a rotation goes by
    EXPECT_GT(InGameAdsKit::GetStatus().serial, shown) << "the kit fetched on while hidden";
    // The newer creative was fetched but not seen, so it adds no impression.
    EXPECT_EQ(Events("impression").size(), 1u);

    Manager()->ShowGadsMeAd();
    Frame();
    // One frame after showing, the surface already carries the kit's latest creative, not the one
    // it had when hidden.
    EXPECT_EQ(Surface()->creativeSerial(), InGameAdsKit::GetStatus().serial);
    Frame(60);
    EXPECT_EQ(Events("impression").size(), 2u);
}

TEST_F(InGameAdThreadTest, OnEveryScreenShapeTheSurfaceIsInViewAboveTheDrawingsAndClearOfTheLabel) {
    // The comparisons are strict, so rectangles that merely touch along an edge do not count as
    // overlapping.
    auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    AppConstants::showGadsmeAd = true;
    const LevelTool::SafeArea safe = LevelTool::SafeArea::ForLevels();
    // The last two sizes repeat the proportions of the first and third (0.45 and 0.75) at more
    // pixels, which separates faults of shape from faults of scale. Only the first entry names
    // std::pair, and the element type is deduced from it.
    for (const auto& [w, h] : {std::pair{432, 960}, {540, 960}, {720, 960}, {1080, 2400}, {1080, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Set before StartHud, so that the scene is built for this size.
        Engine::Screen::SetResolution(w, h);
        StartHud();
        Frame(60);  // the first creative is on it
        const Engine::Rect r = Surface()->rectTransform()->GetScreenRect();
        const Engine::Rect label = Engine::RectTransform::Of(ui->levelNumTextGameplay->gameObject())->GetScreenRect();
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, float(w));
        EXPECT_LE(r.y + r.height, float(h));
        EXPECT_GE(r.y, Engine::Camera::main()->WorldToScreenPoint({0, float(safe.top), 0}).y) << "above the drawings";
        EXPECT_FALSE(overlap(r, label)) << "beside the label or under it";
        // The minimum grows with the screen: 60 pixels at a height of 960, 90 at 1440 and 150 at
        // 2400.
        EXPECT_GE(r.height, 60.0f * float(h) / 960.0f) << "large enough to read";
        EXPECT_TRUE(Surface()->onCamera());
        // Clears this pass's scene before the next StartHud builds another.
        rt().Reset();
    }
    // The resolution is static state and would carry over into later tests. The checks in the loop
    // are EXPECTs, which do not return, so a failed one still leads here.
    Engine::Screen::ResetToDefaults();
}

TEST_F(InGameAdThreadTest, TheTutorialHidesTheSurfaceAndANewCameraIsWhatTheKitMeasuresWith) {
    AppConstants::showGadsmeAd = true;
    StartHud(3, true);  // first launch: the tutorial is open, the surface off
    EXPECT_FALSE(gm->GadsmeAdObject->activeSelf());
    // Two seconds are enough for an impression when the surface is shown, so an empty journal here
    // means that the tutorial held it back.
    Frame(120);
    EXPECT_TRUE(Events("impression").empty());
    Tap(ui->initialTutorialPopUp->Find("GotIt"));
    EXPECT_TRUE(gm->GadsmeAdObject->activeSelf());
    // The second on screen is counted from the tap, not from the creative's arrival behind the
    // tutorial.
    Frame(61);
    EXPECT_EQ(Events("impression").size(), 1u);

    // A camera looking elsewhere sees no surface: no impression for the next creative.
    Engine::GameObject* other = Engine::GameObject::Create("OtherCamera");
    // 500 units to the side puts the level and its surface far outside this camera's view.
    other->transform().localPosition = {500, 0, -10};
    auto* camera = other->AddComponent<Engine::Camera>();
    Manager()->OnGamePhaseChange(camera);
    EXPECT_EQ(InGameAdsKit::mainCamera(), camera);
    // 17 seconds take in a rotation, so a new creative does arrive and could have been counted.
    Frame(60 * 17);
    EXPECT_FALSE(Surface()->onCamera());
    EXPECT_EQ(Events("impression").size(), 1u);
    // Back in view of the scene's camera, the waiting creative earns its impression after a
    // second, which makes two.
    Manager()->OnGamePhaseChange(Engine::Camera::main());
    Frame(61);
    EXPECT_EQ(Events("impression").size(), 2u);
}

TEST_F(InGameAdThreadTest, WithoutTheRemoteValueTheSurfaceStaysOffButTheKitRuns) {
    StartHud();
    EXPECT_FALSE(gm->GadsmeAdObject->activeSelf());
    Frame(120);
    // The kit has loaded once although the surface is inactive; two seconds are too short for a
    // rotation to add a second load.
    EXPECT_EQ(InGameAdsKit::GetStatus().loads, 1);
    EXPECT_TRUE(Events("impression").empty());
    // A surface that was never shown writes no hidden event either.
    EXPECT_TRUE(Events("hidden").empty());
}

TEST_F(InGameAdThreadTest, ScreenshotOfTheSurfaceInALevel) {
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    AppConstants::showGadsmeAd = true;
    StartHud();
    // 70 frames are about 1.17 s, past the creative's arrival at 0.8 s.
    Frame(70);
    renderer.Render();
    // Found from the executable's own path, two levels up, so the result does not depend on the
    // working directory.
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.SaveScreenshot((dir / "ingame-surface.png").string()));
    // The card's dark header strip, where the surface is.
    const Engine::Rect r = Surface()->rectTransform()->GetScreenRect();
    // With y growing upwards, 0.95 of the height is close to the card's top edge.
    const auto header = renderer.PixelAt(int(r.x + r.width * 0.7f), int(r.y + r.height * 0.95f));
    // The sum of three channels below 180 means an average below 60 out of 255.
    EXPECT_LT(int(header.r) + header.g + header.b, 3 * 60);
    const auto ground = renderer.PixelAt(int(r.x + r.width + 4), int(r.y + r.height * 0.5f));
    EXPECT_GT(int(ground.r) + ground.g + ground.b, 3 * 200) << "the day background beside it";
}

}  // namespace
