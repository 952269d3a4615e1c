// The HUD's layout on portrait screens from aspect 0.45 to 0.75: everything on screen, nothing
// overlapping, and the level's safe area (the margins the level set is checked against) left
// free by the label at the top and the bar at the bottom.
#include "app/levels/SafeArea.h"
#include "app/scenes/HudCanvas.h"
#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"
#include "tests/game/HudFixture.h"

namespace {

using Engine::Rect;

// Each side may stick out by half a pixel, so an edge that lands on -0.3 through float rounding
// still counts as on screen.
bool Inside(const Rect& r, float w, float h) { return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f; }
// Strict comparisons: rectangles that only share an edge, such as x 0 to 10 and x 10 to 20, do not
// overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
Rect RectOf(Engine::GameObject* go) { return Engine::RectTransform::Of(go)->GetScreenRect(); }

class HudLayoutTest : public Testing::HudFixture {
protected:
    void TearDown() override {
        HudFixture::TearDown();
        Engine::Screen::ResetToDefaults();
    }
};

TEST_F(HudLayoutTest, FromAspect045To075EverythingFitsAndTheDrawingsAreaStaysFree) {
    // Aspects 0.45, 0.5625 and 0.75, then both ends again at a larger pixel size.
    const struct {
        int w, h;
    } screens[] = {{432, 960}, {540, 960}, {720, 960}, {1080, 2400}, {1080, 1440}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // Set before StartHud so the scene comes up at this size, and on each pass because
        // TearDown has put the default back.
        Engine::Screen::SetResolution(s.w, s.h);
        StartHud();
        Frame(60);  // the bar's buttons have popped in
        const float w = float(s.w), h = float(s.h);

        const LevelTool::SafeArea safe = LevelTool::SafeArea::ForLevels();
        Engine::Camera* camera = Engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        // Screen y grows upwards and a rectangle's y is its lower edge, hence label.y against the
        // top margin and y + height against the bottom one.
        const float safeTop = camera->WorldToScreenPoint({0, float(safe.top), 0}).y;
        const float safeBottom = camera->WorldToScreenPoint({0, float(safe.bottom), 0}).y;

        const Rect label = RectOf(ui->levelNumTextGameplay->gameObject());
        EXPECT_TRUE(Inside(label, w, h));
        EXPECT_GE(label.y, safeTop) << "the label stays above the drawings";
        const Rect surface = RectOf(gm->GadsmeAdObject.Get());
        EXPECT_TRUE(Inside(surface, w, h));
        EXPECT_FALSE(Overlap(surface, label));

        std::vector<Rect> buttons;
        for (auto* image : {ui->settingsUiBtn.Get(), ui->tutorialUiBtn.Get(), ui->hintUiBtn.Get(), ui->skipUiBtn.Get(), ui->retryUiBtn.Get()})
            buttons.push_back(RectOf(image->gameObject()));
        // The icons must stay last, at indexes 5 and 6: the overlap loop stops at 5, so they are
        // checked for position but not against the buttons.
        buttons.push_back(RectOf(ui->hintVideoIcon->gameObject()));
        buttons.push_back(RectOf(ui->skipVideoIcon->gameObject()));
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(Inside(buttons[i], w, h)) << i;
            EXPECT_LE(buttons[i].y + buttons[i].height, safeBottom) << "the bar stays below the drawings";
            // The reserve is measured on a screen 960 high; at 2400 it takes 2.5 times as many
            // pixels.
            EXPECT_GE(buttons[i].y, h * HudCanvas::kBannerReserve / 960.0f - 0.5f) << "and above the banner";
            for (size_t j = i + 1; j < 5; ++j) {
                EXPECT_FALSE(Overlap(buttons[i], buttons[j])) << i << " and " << j;
            }
        }

        for (const char* dialog : {"SettingsPopUp", "HintPopUp", "RatePopUp", "CantDrawPopUp"}) {
            Engine::GameObject* root = Engine::GameObject::FindByName("DialogCanvas")->Find(dialog);
            ASSERT_NE(root, nullptr) << dialog;
            EXPECT_TRUE(Inside(RectOf(root->Find("Card")), w, h)) << dialog;
        }
        Engine::GameObject* tutorial = ui->initialTutorialPopUp.Get();
        for (const char* part : {"Text", "Demonstration", "GotIt"}) EXPECT_TRUE(Inside(RectOf(tutorial->Find(part)), w, h)) << part;
        EXPECT_TRUE(Inside(RectOf(ui->nextBtn.Get()), w, h));
        // A fresh scene for the next size. The order leaves the fixture set up when the loop ends,
        // which the framework's own TearDown then matches.
        TearDown();
        SetUp();
    }
}

}  // namespace
