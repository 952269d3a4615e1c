// The monetization overlay: the M key opens and closes it; closed it costs no allocation and
// runs no interface frame; open, its figures are those of the live objects and the journals,
// and opening it changes nothing the journals show. The in-game kit it reads answers on its
// own thread: also run under ThreadSanitizer.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/imgui/ImGuiLayer.h"
#include "engine/input/Input.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "kits/ingame_ads/InGameAdsKit.h"
#include "src/ads/MonetizationOverlay.h"
#include "src/game/AppConstants.h"
#include "tests/game/HudFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

using nlohmann::json;

// Drives the overlay in a running level and compares its model with the objects and journal files
// it reports on.
class MonetizationOverlayThreadTest : public Testing::HudFixture {
protected:
    void TearDown() override {
        // The open state and the ad switch are static and would carry over into the next test.
        MonetizationOverlay::SetOpen(false);
        AppConstants::showGadsmeAd = false;
        HudFixture::TearDown();
    }
    void PressKey(Engine::KeyCode key) {
        // Press and release get a frame each, so one call is one complete key stroke and toggles
        // the overlay once.
        Engine::Input::QueueKeyDown(key);
        Frame();
        Engine::Input::QueueKeyUp(key);
        Frame();
    }
    std::vector<std::string> JournalLines(const char* file) const {
        // One string per journal line; a journal that does not exist gives an empty list.
        std::ifstream in(root / "data" / file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    MonetizationOverlay* Overlay() const { return MonetizationOverlay::Instance.Get(); }
};

TEST_F(MonetizationOverlayThreadTest, TheKeyOpensAndClosesItAndClosedItCostsNothing) {
    StartHud();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(Overlay()->open());
    Frame(120);  // warm: the level is up, the kit has started

    const int64_t ran = Engine::ImGuiLayer::framesRun();
    {
        // The counter lives only in this block, so neither the warm-up before it nor the key
        // presses after it are counted.
        Testing::AllocCounter allocations;
        Frame(60);
        EXPECT_EQ(allocations.Allocations(), 0u) << "a closed overlay allocates nothing";
    }
    EXPECT_EQ(Engine::ImGuiLayer::framesRun(), ran) << "and runs no interface frame";

    PressKey(Engine::KeyCode::M);
    EXPECT_TRUE(Overlay()->open());
    EXPECT_TRUE(MonetizationOverlay::IsOpen());
    EXPECT_GT(Engine::ImGuiLayer::framesRun(), ran);
    PressKey(Engine::KeyCode::M);
    EXPECT_FALSE(Overlay()->open());
    // Closing must also take the drawer off the interface layer, not just hide the panel.
    EXPECT_EQ(Engine::ImGuiLayer::drawerCount(), 0u);
}

TEST_F(MonetizationOverlayThreadTest, ItsFiguresAreThoseOfTheLiveObjectsAndTheJournals) {
    AppConstants::showGadsmeAd = true;
    StartHud();
    MonetizationOverlay::SetOpen(true);
    Frame(60);
    // One second in, the 20 s cool-down is still running. Only the start of the text is compared,
    // as the rest is not fixed here.
    EXPECT_EQ(Overlay()->model().coolDown.rfind("running, ", 0), 0u) << Overlay()->model().coolDown;
    // 60 + 60 * 19 = 1200 frames, 20 s at 60 a second, which also brings the cool-down to its end.
    Frame(60 * 19);  // two campaigns, two impressions
    // Refreshed by hand with no frame run afterwards, so the model, the live objects and the
    // journal are compared at one moment; the exact match of gameTime depends on it.
    Overlay()->Refresh();
    const MonetizationOverlayModel& m = Overlay()->model();

    const auto lines = JournalLines(InGameAds::InGameAdsKit::kJournal);
    int impressions = 0, loads = 0;
    std::string campaign;
    for (const auto& l : lines) {
        const json j = json::parse(l);
        impressions += j["event"] == "impression";
        loads += j["event"] == "loaded";
        // Overwritten at each load, so the last loaded campaign remains, which is the one the
        // overlay should name.
        if (j["event"] == "loaded") campaign = j["campaign"];
    }
    EXPECT_EQ(impressions, 2);
    EXPECT_EQ(m.ingame.impressions, impressions);
    EXPECT_EQ(m.ingame.loads, loads);
    EXPECT_EQ(m.ingame.campaign, campaign);

    // The journal pane is the last lines of the journals, in order.
    ASSERT_FALSE(m.journal.empty());
    EXPECT_LE(m.journal.size(), MonetizationOverlayModel::kJournalLines);
    const json last = json::parse(lines.back());
    // Only the event's name is looked for, so the pane is free to word its lines differently from
    // the journal.
    EXPECT_NE(m.journal.back().find(last["event"].get<std::string>()), std::string::npos) << m.journal.back();

    AdsManager* ads = AdsManager::Instance.Get();
    EXPECT_FLOAT_EQ(m.interstitialTimer, ads->InterstitialTimer);
    EXPECT_FLOAT_EQ(m.appOpenTimer, ads->AppOpenTimer);
    EXPECT_EQ(m.bannerWish, ads->BannerStatus);
    EXPECT_DOUBLE_EQ(m.gameTime, rt().time());
    EXPECT_EQ(m.coolDown, "over") << "the 20 s cool-down has run";
    EXPECT_EQ(m.canInitializeAds, Engine::PlayerPrefs::GetInt("UMP_initializeAds", 0) == 1);
    // ASSERT rather than EXPECT, because element 10 is read next and a shorter list would be read
    // out of bounds.
    ASSERT_EQ(m.remoteValues.size(), 13u);
    EXPECT_EQ(m.remoteValues[10].key, "ShowGadsMeAd");
    EXPECT_EQ(m.remoteValues[10].inForce, "true");
}

TEST_F(MonetizationOverlayThreadTest, OpeningItChangesNothingTheJournalsShow) {
    // Plays the same 18 s level with the overlay open or closed and returns the journal, then
    // resets the runtime so that the second session starts like the first.
    auto session = [&](bool open) {
        AppConstants::showGadsmeAd = true;
        StartHud();
        MonetizationOverlay::SetOpen(open);
        Frame(60 * 18);
        std::vector<std::string> lines = JournalLines(InGameAds::InGameAdsKit::kJournal);
        MonetizationOverlay::SetOpen(false);
        rt().Reset();
        // Without the removal the second session's list could also hold the first one's lines. The
        // lines were copied before this.
        std::filesystem::remove(root / "data" / InGameAds::InGameAdsKit::kJournal);
        return lines;
    };
    const auto closed = session(false);
    const auto open = session(true);
    // Two empty journals would be equal too and prove nothing.
    ASSERT_GT(closed.size(), 5u);
    // Whole lines are compared in order, so an event that is added, lost, moved or written
    // differently fails.
    EXPECT_EQ(open, closed);
}

TEST_F(MonetizationOverlayThreadTest, ScreenshotOfTheOverlayDuringALevel) {
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    AppConstants::showGadsmeAd = true;
    StartHud();
    MonetizationOverlay::SetOpen(true);
    Frame(90);
    renderer.Render();
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.SaveScreenshot((dir / "overlay-level.png").string()));
    // The panel darkens the day background under it; the strip at the bottom stays clear.
    const auto panel = renderer.PixelAt(270, 480);
    // The three channels are summed: below 360 is an average under 120, dark, and above 600 at the
    // bottom is an average over 200, bright.
    EXPECT_LT(int(panel.r) + panel.g + panel.b, 3 * 120);
    const auto bottom = renderer.PixelAt(270, 20);
    EXPECT_GT(int(bottom.r) + bottom.g + bottom.b, 3 * 200);
}

}  // namespace
