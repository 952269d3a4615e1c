// Pictures of the HUD through the real renderer, headless: both themes, the settings and rate
// dialogs and the success presentation, saved under build/screenshots and checked where it
// matters.
#include <cmath>
#include <filesystem>

#include "engine/sdl/HeadlessRenderer.h"
#include "src/presentation/RatePopUp.h"
#include "src/presentation/SettingsPanel.h"
#include "src/presentation/TutorialPopUp.h"
#include "tests/game/HudFixture.h"

namespace {

using Engine::Sdl::Rgba8;

class HudScreenshotTest : public Testing::HudFixture {
protected:
    static std::filesystem::path Folder() {
        // The test binary lives in build/bin.
        std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }
    Rgba8 Shot(const char* name) {
        renderer.Render();
        EXPECT_TRUE(renderer.SaveScreenshot((Folder() / name).string())) << name;
        return renderer.PixelAt(0, 0);
    }
    Rgba8 At(Engine::Vector2 p) const { return renderer.PixelAt(int(p.x), int(p.y)); }
    static Engine::Vector2 CentreOf(Engine::GameObject* go) { return Engine::RectTransform::Of(go)->GetScreenRect().Center(); }
    static int Brightness(Rgba8 c) { return (c.r + c.g + c.b) / 3; }
    static bool Near(Rgba8 c, Engine::Color want, int tolerance = 12) {
        return std::abs(c.r - int(std::lround(want.r * 255))) <= tolerance && std::abs(c.g - int(std::lround(want.g * 255))) <= tolerance &&
               std::abs(c.b - int(std::lround(want.b * 255))) <= tolerance;
    }

    Engine::Sdl::HeadlessRenderer renderer;
};

TEST_F(HudScreenshotTest, TheHudInBothThemesTheDialogsAndTheSuccessPresentation) {
    ASSERT_TRUE(renderer.ready());
    StartHud();
    Frame(70);  // the bar's buttons have popped in

    // Day: light ground, white button faces, a dark label.
    const Rgba8 dayCorner = Shot("hud-day.png");
    EXPECT_TRUE(Near(dayCorner, gm->dayModeTheme.backgroundColor));
    const Engine::Vector2 settings = CentreOf(ui->settingsUiBtn->gameObject());
    const Rgba8 dayFace = At({settings.x, settings.y + 28});
    EXPECT_GT(Brightness(dayFace), 240);
    const Engine::Rect label = Engine::RectTransform::Of(ui->levelNumTextGameplay->gameObject())->GetScreenRect();
    int darkInLabel = 0;
    for (int x = int(label.x); x < int(label.x + label.width); ++x) darkInLabel += Brightness(At({float(x), label.Center().y})) < 100;
    EXPECT_GT(darkInLabel, 10) << "the label's letters";
    EXPECT_LT(Brightness(At({settings.x, settings.y + 9})), 150) << "the gear round its hole";

    // Night: dark ground, dark faces, a light label.
    gm->SetDayNightMode(true);
    Frame();
    const Rgba8 nightCorner = Shot("hud-night.png");
    EXPECT_TRUE(Near(nightCorner, gm->nightModeTheme.backgroundColor));
    EXPECT_LT(Brightness(At({settings.x, settings.y + 28})), 90);
    int lightInLabel = 0;
    for (int x = int(label.x); x < int(label.x + label.width); ++x) lightInLabel += Brightness(At({float(x), label.Center().y})) > 180;
    EXPECT_GT(lightInLabel, 10);
    gm->SetDayNightMode(false);

    // The settings dialog: a white card over a veiled game.
    ui->OpenSettingsPanel();
    Frame(60);
    const Rgba8 veiled = Shot("settings-dialog.png");
    EXPECT_LT(Brightness(veiled), Brightness(dayCorner) * 6 / 10);
    EXPECT_GT(Brightness(At({80, 720})), 240) << "the card";
    const Engine::Vector2 sound = CentreOf(ui->settingsPopUp->GetComponent<SettingsPanel>()->soundToggleKnob->parent()->parent());
    EXPECT_TRUE(Near(At({sound.x - 40, sound.y}), gm->dayModeTheme.successLineColor, 20)) << "a switch that is on";
    ui->settingsPopUp->GetComponent<SettingsPanel>()->ClosePanel();
    Frame(30);

    // The rate dialog after four stars.
    ui->ratePopUp->SetActive(true);
    Frame(30);
    RatePopUp* rate = ui->ratePopUp->GetComponent<RatePopUp>();
    rate->RateBtn(4);
    Frame(29);  // lit, not yet closing
    Shot("rate-dialog.png");
    const Engine::Vector2 fourth = CentreOf(rate->rateBtns[3]->gameObject());
    const Engine::Vector2 fifth = CentreOf(rate->rateBtns[4]->gameObject());
    EXPECT_TRUE(Near(At(fourth), SceneSettings().starColor, 40)) << "a lit star";
    EXPECT_FALSE(Near(At(fifth), SceneSettings().starColor, 40)) << "an unlit star";
    Frame(40);

    // The tutorial with its hand half-way through the demonstration stroke.
    ui->OpenInitialTutorialScreen();
    Frame(18 + 60);  // opened, the hand has waited 0.3 s and run for a second
    Shot("tutorial.png");
    const Engine::Vector2 hand = CentreOf(ui->initialTutorialPopUp->Find("Demonstration/Hand"));
    EXPECT_GT(Brightness(At(hand)), 230) << "the hand";
    EXPECT_TRUE(Near(At(CentreOf(ui->initialTutorialPopUp->Find("Demonstration/Stroke"))), gm->dayModeTheme.tutorialHintLineColor, 20))
        << "the stroke's first piece is drawn";
    ui->initialTutorialPopUp->GetComponent<TutorialPopUp>()->ClosePanel();
    Frame(30);

    // The success presentation: the dimmer, the tick badge gone, the next button.
    Win();
    Frame(180);
    const Rgba8 dimmed = Shot("success.png");
    EXPECT_NEAR(Brightness(dimmed), Brightness(dayCorner) * 0.35, 12) << "the dimmer at 0.65";
    const Engine::Rect next = Engine::RectTransform::Of(ui->nextBtn.Get())->GetScreenRect();
    EXPECT_TRUE(Near(At({next.x + next.width * 0.15f, next.Center().y}), gm->dayModeTheme.lineTraceColor, 20)) << "the next button";
    EXPECT_GT(Brightness(At(next.Center())), 230) << "its white arrow";
}

}  // namespace
