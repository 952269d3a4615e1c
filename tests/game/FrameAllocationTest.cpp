// Whole frames of play allocate nothing once warm, drawing included: the Gameplay scene with
// its HUD and dialogs, the headless renderer drawing every frame, through strokes that complete
// segments and switch at the shared node, a failure and its sequence, the settings dialog
// opening and closing, a win with the HUD's success timeline. Loading the next level is not a
// steady frame and is left out of the count; the level after it is played the same way and
// counted. A failure names the call stacks of the allocations.
//
// Outside the count, named by the call stack: the analytics records (the simulated outside
// receivers and the reports that feed them, one record per outcome), the engine log's lines
// (the haptics kit logs each haptic it plays) and the headless audio device's recording of
// every sound played (the tests' microphone). Everything else in a frame allocates nothing.
#include <string>
#include <vector>

#include "engine/sdl/HeadlessRenderer.h"
#include "tests/game/HudFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

class FrameAllocationTest : public Testing::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        raises.reserve(256);  // the fixture's own record of the hub's raises
        // The strokes, made before anything is counted.
        auto add = [](std::vector<Engine::Vector3>& to, const std::vector<Engine::Vector3>& part) {
            to.insert(to.end(), part.begin() + (to.empty() ? 0 : 1), part.end());
        };
        add(failing, Line({-3, 0}, {0, 0}, 30));
        add(failing, Line({0, 0}, {0, 0.6f}, 6));  // past the node: on b-c
        add(winning, Line({-3, 0}, {0, 0}, 30));
        add(winning, Line({0, 0}, {0, 3}, 30));
    }

    // Frames, with the allocations made inside them added to `allocations`.
    void Run(int frames = 1) {
        Testing::AllocCounter counter;
        Frame(frames);
        allocations += counter.Allocations();
    }
    void Stroke(const std::vector<Engine::Vector3>& points, bool lift) {
        finger.Press(points.front());
        Run();
        for (size_t i = 1; i < points.size(); ++i) {
            finger.MoveTo(points[i]);
            Run();
        }
        if (lift) {
            finger.Release();
            Run();
        }
    }
    void TapOn(Engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        const Engine::Vector2 c = Engine::RectTransform::Of(go)->GetScreenRect().Center();
        Engine::Input::QueueFingerDown(0, c);
        Run();
        Engine::Input::QueueFingerUp(0, c);
        Run();
    }

    // One round of play on the level on screen, ending with the next button on screen.
    void PlayRound() {
        // a-b traced whole and made permanent, the stroke on into b-c, then lifted: a failure.
        Stroke(failing, true);
        Run(20);  // the failure sequence and the drawing cleared
        // The settings dialog, opened and closed by taps.
        TapOn(ui->settingsUiBtn->gameObject());
        Run(40);
        TapOn(ui->settingsPopUp->Find("Card/Close"));
        Run(30);
        // The win, and the HUD's success presentation up to the next button.
        Stroke(winning, false);
        Run(5);
        finger.Release();
        Run(90);
    }

    std::vector<Engine::Vector3> failing, winning;
    uint64_t allocations = 0;
    Engine::Sdl::HeadlessRenderer renderer;
};

TEST_F(FrameAllocationTest, PlayWithTheRendererAttachedAllocatesNothingOnceWarm) {
    ASSERT_TRUE(renderer.ready());
    StartHud(3);
    renderer.Attach();
    Frame(30);

    PlayRound();  // warms every buffer and cache up
    ASSERT_EQ(Count("complete"), 1);
    ASSERT_EQ(Count("failed"), 1);
    Tap(ui->nextBtn.Get());
    Frame(30);  // the next level is loaded and drawn once: its meshes are new
    ASSERT_EQ(ShownAsset(), Asset(2));

    const int drawnBefore = renderer.framesDrawn();
    allocations = 0;
    Testing::AllocCounter::SetTracing(true);
    PlayRound();
    const std::vector<std::string> traces = Testing::AllocCounter::TakeTraces();
    Testing::AllocCounter::SetTracing(false);
    ASSERT_LT(allocations, uint64_t(Testing::AllocCounter::kMaxTraces)) << "every allocation was traced";
    // Mangled names: the analytics layer, the log, the haptics record, the recording device.
    const char* outside[] = {"Analytics", "5Debug5Write", "16HapticController4Play", "19HeadlessAudioDevice"};
    std::string ours;  // the first few, enough to find them
    int outsideCount = 0, oursCount = 0;
    for (const std::string& t : traces) {
        bool exempt = false;
        for (const char* o : outside) exempt = exempt || t.find(o) != std::string::npos;
        if (exempt) ++outsideCount;
        else if (++oursCount <= 4) ours += t;
    }

    EXPECT_EQ(Count("complete"), 2);
    EXPECT_EQ(Count("failed"), 2);
    EXPECT_TRUE(ui->nextBtn->activeSelf()) << "the success presentation ran";
    EXPECT_GT(renderer.framesDrawn() - drawnBefore, 250) << "every frame was drawn";
    EXPECT_EQ(oursCount, 0) << "allocations in the frame's own work, the first of them:\n" << ours;
    EXPECT_EQ(uint64_t(outsideCount), allocations) << "every allocation is accounted for";
}

}  // namespace
