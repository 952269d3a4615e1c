// Camera sizing for the screen's shape, and the frame-rate watch that steps graphics quality.
#include <string>

#include "engine/camera/Camera.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "src/presentation/CameraScreenResolution.h"
#include "src/presentation/FPSDisplay.h"
#include "src/presentation/FitCamera2D.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class CameraFitTest : public Testing::EngineTest {
protected:
    // The platform defaults are reset on both sides of a test, so a screen size or quality level
    // set in one does not carry over. The ladder's log test depends on this, as it expects the 540
    // x 960 screen without setting it.
    void SetUp() override {
        EngineTest::SetUp();
        PlatformDefaults::Reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        PlatformDefaults::Reset();
    }
    // The default tag is what lets Camera::main() find the camera. The FitCamera2D tests pass
    // "Untagged" to show that the component uses the camera on its own object.
    static Camera* MakeCamera(const char* tag = "MainCamera") {
        auto* go = GameObject::Create("Main Camera");
        go->tag = tag;
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraFitTest, TheAspectLadderComparesTheFloatAspectWidenedToDouble) {
    // The float nearest 0.51 lies below 0.51, the one nearest 0.48 below 0.48, the one
    // nearest 0.46 above 0.46; the widened comparison puts each in the row that says so.
    static_assert(double(0.51f) < 0.51 && double(0.48f) < 0.48 && double(0.46f) > 0.46);
    // Rows run from wide to narrow, with the expected size last. The boundary rows carry the
    // point: 51 x 100 gets 10.8 like 9 x 18, not the 10.65 of 515 x 1000, because its float aspect
    // is just under 0.51; 46 x 100 stays with 465 x 1000 at 11.2, being just over 0.46.
    struct Row {
        int width, height;
        float size;
    } rows[] = {
        {9, 16, 9.66f},     {1080, 1920, 9.66f}, {555, 1000, 9.6f},  {55, 100, 9.6f},    {545, 1000, 10.0f},
        {535, 1000, 10.26f}, {525, 1000, 10.38f}, {515, 1000, 10.65f}, {51, 100, 10.8f},   {9, 18, 10.8f},
        {49, 100, 10.9f},   {48, 100, 11.0f},    {475, 1000, 11.0f}, {465, 1000, 11.2f}, {46, 100, 11.2f},
        {455, 1000, 11.68f}, {9, 20, 11.9f},     {2, 5, 11.9f},
    };
    Camera* camera = MakeCamera();
    auto* ladder = camera->gameObject()->AddComponent<CameraScreenResolution>();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        Screen::SetResolution(r.width, r.height);
        ladder->SetEnabled(false);
        // The value 5 occurs in no row, so a ladder that failed to run again on enabling would be
        // caught, even where two neighbouring rows share a size.
        camera->orthographicSize = 5;
        ladder->SetEnabled(true);  // re-applied each time it is enabled
        // Exact equality works because the sizes are fixed table values. The fit rules further
        // down compute theirs by division and are compared with EXPECT_FLOAT_EQ.
        EXPECT_EQ(camera->orthographicSize, r.size);
    }
    EXPECT_EQ(Camera::main()->aspect(), 0.4f);
}

TEST_F(CameraFitTest, TheLadderLogsThePixelCountAndSurvivesAMissingMainCamera) {
    GameObject::Create("Sizer")->AddComponent<CameraScreenResolution>();  // 540 x 960
    EXPECT_TRUE(Debug::CapturedContains(LogType::Info, "Resolution:518400"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "no main camera"));
}

TEST_F(CameraFitTest, EachFitRuleGivesItsSizeForTheScreen) {
    using Fit = FitCamera2D::FitType;
    // The sizes follow from a half height of 9.6 and a half width of 5.4 units. Fitting the width
    // divides 5.4 by the aspect: 1080 x 2400 is 0.45 and gives 12.0, 1536 x 2048 is 0.75 and gives
    // 7.2. SafeFit takes the larger of the two sizes, so 12.0 on the first screen and 9.6 on the
    // second.
    struct Row {
        Fit fit;
        int width, height;
        float size;
    } rows[] = {
        {Fit::SafeFit, 1080, 2400, 12.0f},  // narrower than the play area: full width
        {Fit::SafeFit, 1536, 2048, 9.6f},   // wider: full height
        {Fit::SafeFit, 540, 960, 9.6f},     // the same shape
        {Fit::FitHeight, 1080, 2400, 9.6f}, {Fit::FitHeight, 1536, 2048, 9.6f},
        {Fit::FitWidth, 1080, 2400, 12.0f}, {Fit::FitWidth, 1536, 2048, 7.2f},
        {Fit(7), 1080, 2400, 5.0f},  // no such rule: the size stays
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(int(r.fit)) + " " + std::to_string(r.width) + "x" + std::to_string(r.height));
        Runtime::Reset();
        Screen::SetResolution(r.width, r.height);
        Camera* camera = MakeCamera("Untagged");
        auto* fit = camera->gameObject()->AddComponent<FitCamera2D>();
        // Setting the rule after AddComponent is early enough because the fit is applied during
        // the first frame, not when the component is added.
        fit->fitType = r.fit;
        Frame();  // applied before the first frame
        EXPECT_FLOAT_EQ(camera->orthographicSize, r.size);
        EXPECT_EQ(fit->cameraWidth, r.width);
        EXPECT_EQ(fit->cameraHeight, r.height);
    }
}

TEST_F(CameraFitTest, FitCamera2DPollsUntilItHasACameraThenStopsFollowingTheScreen) {
    Screen::SetResolution(1080, 2400);
    auto* go = GameObject::Create("Camera");
    auto* fit = go->AddComponent<FitCamera2D>();
    Frame(16);  // t = 0.25: polls at 0, 0.1 and 0.2 found no camera
    EXPECT_FALSE(fit->setCameraSize);
    Camera* camera = go->AddComponent<Camera>();
    // Frames are 1/60 s apart, so these two end at 17/60, about 0.283 s. The camera exists by now
    // but keeps its size of 5 until the poll at 18/60 = 0.3 s.
    Frame(2);
    EXPECT_EQ(camera->orthographicSize, 5.0f);
    Frame();  // t = 0.3: the next poll
    EXPECT_FLOAT_EQ(camera->orthographicSize, 12.0f);
    EXPECT_TRUE(fit->setCameraSize);

    // A fresh fit on this screen would give 9.6 or 7.2, depending on the rule. Keeping 12.0 for
    // another second shows that polling ended with the first success.
    Screen::SetResolution(1536, 2048);
    Frame(60);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 12.0f);
}

TEST_F(CameraFitTest, FitCamera2DRefusesAPlayAreaItCannotFit) {
    Camera* camera = MakeCamera("Untagged");
    auto* fit = camera->gameObject()->AddComponent<FitCamera2D>();
    fit->pixelsPerUnit = 0;
    Frame();
    EXPECT_EQ(camera->orthographicSize, 5.0f);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "FitCamera2D: cannot fit"));
}

class FPSDisplayTest : public CameraFitTest {
protected:
    // The bounds are set before a frame runs, so the first window is already judged by them.
    FPSDisplay* Watch(float low = 30, float high = 60) {
        auto* fps = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
        fps->lowFPS = low;
        fps->highFPS = high;
        return fps;
    }
};

TEST_F(FPSDisplayTest, SlowFramesLowerTheQualityOneLevelPerWindowDownToTheLowest) {
    ASSERT_EQ(QualitySettings::GetQualityLevel(), 2);
    Watch();
    // 25 fps: a 0.5 s window closes at its 13th frame of 0.04 s (frame 0 has no time).
    rt().RunFrames(13, 0.04);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // The 13 frames before hold 12 intervals, 0.48 s; this one makes 0.52 s and closes the window.
    // The next window needs 13 frames of its own, since 12 again come to just 0.48 s.
    rt().Step(0.04);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(QualitySettings::lastChangeWasExpensive());
    rt().RunFrames(12, 0.04);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    rt().Step(0.04);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Four more seconds close several further windows, and the level must stay at 0 rather than go
    // below it.
    rt().RunFrames(100, 0.04);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(FPSDisplayTest, EachRateMovesTheQualityOnlyPastItsBounds) {
    // The two bound rows use 1/32 and 1/64 because binary fractions add up without rounding, so
    // the rate equals the bound exactly and must not move the level from 2. In the slow-motion row
    // scaled time would read 0.02 s a frame, 50 fps, and change nothing; real time reads 25 fps
    // and goes down to 0.
    struct Row {
        const char* name;
        double realDelta;
        float timeScale, low, high;
        int level;
    } rows[] = {
        {"45 fps", 1.0 / 45, 1, 30, 60, 2},
        {"at the low bound", 1.0 / 32, 1, 32, 60, 2},
        {"at the high bound", 1.0 / 64, 1, 30, 64, 2},
        {"fast, up to the highest", 1.0 / 120, 1, 30, 60, 5},
        {"slow in slow motion", 0.04, 0.5f, 30, 60, 0},  // the rate is of real frames
        {"fast in slow motion", 1.0 / 120, 0.5f, 30, 60, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Runtime::Reset();
        // Without this a row would start from the level the previous one ended on, and the rows
        // that expect an unchanged 2 would fail.
        QualitySettings::ResetToDefaults();
        rt().SetTimeScale(r.timeScale);
        Watch(r.low, r.high);
        rt().RunFrames(400, r.realDelta);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), r.level);
    }
}

}  // namespace
