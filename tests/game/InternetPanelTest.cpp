// The connectivity watch and its panel in the Gameplay scene: when it looks, what the panel
// pauses and restores, the retry by system language, and the panel in both themes.
#include <filesystem>

#include "app/scenes/InternetPanelPrefab.h"
#include "app/window/ConnectionKey.h"
#include "engine/audio/AudioListener.h"
#include "engine/os/DesktopOs.h"
#include "engine/os/Toasts.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "src/platform/CheckInternetOverTime.h"
#include "src/platform/InternetPanelManager.h"
#include "src/platform/NoInternetPanel.h"
#include "src/remote_config/AdsRemoteSettings.h"
#include "tests/game/HudFixture.h"

namespace {

using Engine::Application;
using Engine::NetworkReachability;
using Popup = InternetPanelManager::PopupStatus;

// Each test builds the scene, puts a watch of the wanted mode in place with StartWatch, changes
// the reachability and steps frames, then looks at the panel, the time scale and the audio pause.
// StartHud comes first because StartWatch reuses the ads manager that the scene provides. In
// OnUpdateLoop mode a CheckInternetOverTime component does the looking; in OnSceneChange mode a
// scene load does. Reachability, remote settings and the audio pause are static state shared with
// the code under test.
class InternetPanelTest : public Testing::HudFixture {
protected:
    // Null until StartWatch. It stays valid across LoadSceneNow because StartWatch marks its
    // object as surviving scene loads.
    InternetPanelManager* manager = nullptr;

    void SetUp() override {
        HudFixture::SetUp();
        AdsRemoteSettings::ResetInForce();
        Engine::DesktopOs::Reset();
        InternetPanelPrefab::Register();
    }
    void TearDown() override {
        HudFixture::TearDown();
        AdsRemoteSettings::ResetInForce();
        // A test that stops while the panel is up would otherwise leave the audio paused for the
        // next one.
        Engine::AudioListener::SetPause(false);
        Engine::DesktopOs::Reset();
    }
    // The watch as the ads layer has it: on a surviving object, its mode set in the scene.
    void StartWatch(Popup visibility) {
        // In place of the watch the scene put on the ads manager, with the mode under test.
        AdsManager* ads = AdsManager::Instance.Get();
        if (InternetPanelManager* old = ads ? ads->InternetPanel.Get() : nullptr) {
            // Destroy takes effect only with a later frame, so the old watch is switched off first
            // and cannot act in the meantime.
            old->SetEnabled(false);
            Engine::Object::Destroy(old);
        }
        rt().BeginBuild();
        Engine::GameObject* go = ads ? ads->gameObject() : Engine::GameObject::Create("InternetPanelManager");
        manager = go->AddComponent<InternetPanelManager>();
        // Set before the build ends, so the mode is in place when the first frame and Initialize
        // come.
        manager->Visibility = visibility;
        Engine::Object::DontDestroyOnLoad(go);
        rt().EndBuild();
        Frame();  // the replaced watch is gone
        // The ads manager must point to the new watch, both for its own use and so that a second
        // StartWatch in the same test finds this one to replace.
        if (ads) ads->InternetPanel = manager;
        manager->Initialize();
    }
    static void SetOnline(bool online) {
        Application::SetInternetReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : NetworkReachability::NotReachable);
    }
    // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame where
    // the cast alone would cut off: 1.05 s gives 63.5 and so 63 frames, even if the product comes
    // out slightly under 63.
    void RunReal(double seconds) { Frame(int(seconds * 60.0 + 0.5)); }
    // Counts panels among all objects instead of trusting manager->Panel, which can point to one
    // panel while a duplicate stands beside it.
    int PanelsInWorld() {
        int n = 0;
        rt().ForEachObject([&](Engine::GameObject* go) { n += go->GetComponent<NoInternetPanel>() != nullptr; });
        return n;
    }
    // Matches parts of the payload text, so action needs to be only the distinguishing word, such
    // as "Show" or "Hide".
    int ExtrasEvents(const std::string& action) const {
        int n = 0;
        for (const auto& e : Analytics::InsightsService::Sent())
            n += e.name == "Extras" && e.payload.find("InternetPopup") != std::string::npos &&
                 e.payload.find(action) != std::string::npos;
        return n;
    }
};

TEST_F(InternetPanelTest, OfflineFromTheStartThePanelComesAfterTwoSecondsAndPausesTimeAndAudio) {
    StartHud();
    SetOnline(false);
    StartWatch(Popup::OnUpdateLoop);
    ASSERT_NE(manager->GetComponent<CheckInternetOverTime>(), nullptr);
    // 114 frames, just short of the two seconds; the 12 that follow bring the total to 126, or 2.1
    // s.
    RunReal(1.9);
    EXPECT_FALSE(manager->Panel);
    RunReal(0.2);
    ASSERT_TRUE(manager->Panel);
    Frame();
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Engine::AudioListener::pause());
    EXPECT_EQ(ExtrasEvents("Show"), 1);

    // Back online while the game stands still: gone within about a second of real time.
    SetOnline(true);
    RunReal(1.05);
    EXPECT_FALSE(manager->Panel);
    // manager->Panel is empty as soon as the panel is dismissed, but the object leaves the world
    // only with a frame, so the count is taken after one.
    Frame();
    EXPECT_EQ(PanelsInWorld(), 0);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Engine::AudioListener::pause());
    EXPECT_EQ(ExtrasEvents("Hide"), 1);
}

TEST_F(InternetPanelTest, OnSceneChangeLooksOnlyWhenTheSceneChangesAndKeepsOnePanel) {
    StartHud();
    StartWatch(Popup::OnSceneChange);
    EXPECT_EQ(manager->GetComponent<CheckInternetOverTime>(), nullptr);
    SetOnline(false);
    // More than twice the delay after which the other mode would have shown the panel.
    RunReal(5.0);
    EXPECT_FALSE(manager->Panel) << "nothing until the next scene change";
    rt().LoadSceneNow(GameplayScene::kBuildIndex);
    Frame();
    ASSERT_TRUE(manager->Panel);
    rt().LoadSceneNow(GameplayScene::kBuildIndex);  // still offline: the panel survives, alone
    Frame();
    EXPECT_EQ(PanelsInWorld(), 1);
    SetOnline(true);
    // Three seconds are well beyond the one or so in which a watcher would have noticed the
    // connection.
    RunReal(3.0);
    EXPECT_TRUE(manager->Panel) << "no watcher in this mode";
    rt().LoadSceneNow(GameplayScene::kBuildIndex);
    Frame(2);
    EXPECT_EQ(PanelsInWorld(), 0);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(InternetPanelTest, NeverShowAndTheRemoteSwitchKeepThePanelAway) {
    StartHud();
    SetOnline(false);
    StartWatch(Popup::NeverShow);
    // Gives the watch both occasions to show a panel, a scene change here and elapsed time next.
    rt().LoadSceneNow(GameplayScene::kBuildIndex);
    RunReal(3.0);
    EXPECT_EQ(PanelsInWorld(), 0);

    AdsRemoteSettings off;
    off.ShowInternetPanel = false;
    // Put in force before StartWatch, so that the switch already holds when Initialize runs.
    // TearDown takes it back.
    AdsRemoteSettings::PutInForce(off);
    StartWatch(Popup::OnUpdateLoop);
    RunReal(3.0);
    EXPECT_EQ(PanelsInWorld(), 0);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(InternetPanelTest, RetryOfflineShowsTheToastInEnglishAndOpensTheWifiPickerOtherwise) {
    StartHud();
    AdsManager* ads = AdsManager::Instance.Get();
    ASSERT_NE(ads, nullptr);
    // One ad is showing and the other is not, so the end of the test can tell restoring the
    // earlier state from simply showing both.
    ads->ShowBanner();
    ads->HideMREC();
    SetOnline(false);
    StartWatch(Popup::OnUpdateLoop);
    RunReal(2.2);
    ASSERT_TRUE(manager->Panel);
    EXPECT_FALSE(ads->BannerStatus) << "the banner is hidden behind the panel";
    EXPECT_TRUE(ads->BannerWasActive);
    Engine::GameObject* retry = Engine::GameObject::FindByName("RetryBtn");
    ASSERT_NE(retry, nullptr);
    // Counts by text because the history also holds other toasts, such as the notice about the
    // picker. That is why the count can stay at 1 after the German tap although the history has
    // grown.
    auto toasts = [] {
        int n = 0;
        for (const auto& t : Engine::Toasts::History()) n += t.text == NoInternetPanel::kToastText;
        return n;
    };

    Application::SetSystemLanguage(Engine::SystemLanguage::English);
    Tap(retry);
    EXPECT_EQ(toasts(), 1);
    EXPECT_TRUE(Engine::DesktopOs::StartedIntents().empty());

    Application::SetSystemLanguage(Engine::SystemLanguage::German);
    Tap(retry);
    EXPECT_EQ(toasts(), 1);
    ASSERT_EQ(Engine::DesktopOs::StartedIntents().size(), 1u);
    EXPECT_EQ(Engine::DesktopOs::StartedIntents()[0].action, Engine::DesktopOs::ActionPickWifiNetwork);
    EXPECT_EQ(Engine::Toasts::History().back().text, "The Wi-Fi network picker would open here")
        << "the desktop shows where the phone's picker would open";

    // Without an activity the picker cannot open: the toast instead.
    Engine::DesktopOs::SetActivityPresent(false);
    Tap(retry);
    Engine::DesktopOs::SetActivityPresent(true);
    EXPECT_EQ(Engine::DesktopOs::StartedIntents().size(), 1u);
    EXPECT_TRUE(manager->Panel) << "still offline";

    SetOnline(true);
    // No waiting time is run between coming online and this tap, so the retry has to look at the
    // connection itself.
    Tap(retry);
    EXPECT_FALSE(manager->Panel);
    Frame();
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Engine::AudioListener::pause());
    EXPECT_TRUE(ads->BannerStatus) << "the banner that was showing comes back";
    EXPECT_FALSE(ads->MrecStatus) << "the MREC that was not showing stays away";
}

TEST_F(InternetPanelTest, TheWindowsKeySwitchesTheConnectionAndThePanelFollows) {
    StartHud();
    SetOnline(true);
    StartWatch(Popup::OnUpdateLoop);
    App::ConnectionKey::Install();
    Engine::Input::QueueKeyDown(Engine::KeyCode::N);
    Frame();
    // The release is queued after the frame that handled the press and is processed in a later
    // one, so the next key down counts as a new press.
    Engine::Input::QueueKeyUp(Engine::KeyCode::N);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable) << "at once";
    // Covers the two seconds offline before the panel comes.
    RunReal(2.2);
    EXPECT_TRUE(manager->Panel);
    Engine::Input::QueueKeyDown(Engine::KeyCode::N);
    Frame();
    Engine::Input::QueueKeyUp(Engine::KeyCode::N);
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    RunReal(1.1);
    EXPECT_FALSE(manager->Panel);
}

TEST_F(InternetPanelTest, ThePanelInBothThemes) {
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    StartHud();
    SetOnline(false);
    // This mode has no watcher, so nothing but the calls below puts the panel up or takes it away
    // between pictures.
    StartWatch(Popup::OnSceneChange);
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    for (bool night : {false, true}) {
        gm->SetDayNightMode(night);
        // The argument says whether to hide: false puts the panel up, true further down removes
        // it. The theme is set first, so the panel comes up in the right colours.
        manager->Hide(false);
        Frame(2);
        renderer.Render();
        const char* name = night ? "internet-panel-night.png" : "internet-panel-day.png";
        EXPECT_TRUE(renderer.SaveScreenshot((dir / name).string()));
        const Engine::Color want = night ? gm->nightModeTheme.backgroundColor : gm->dayModeTheme.backgroundColor;
        const auto corner = renderer.PixelAt(4, 4);
        // Theme colours run from 0 to 1 and pixels from 0 to 255, hence the factor; the tolerance
        // is in pixel steps.
        EXPECT_NEAR(corner.r, want.r * 255, 14) << name;
        EXPECT_NEAR(corner.b, want.b * 255, 14) << name;
        const auto retry = Engine::RectTransform::Of(Engine::GameObject::FindByName("RetryBtn"))->GetScreenRect().Center();
        const auto face = renderer.PixelAt(int(retry.x) - 60, int(retry.y));
        const Engine::Color button = gm->CurrentTheme().lineTraceColor;
        EXPECT_NEAR(face.b, button.b * 255, 20) << "the retry button in the theme's colour";
        manager->Hide(true);
        // Lets the removed panel leave the world, so that FindByName in the night pass finds the
        // new panel's button and not the old one.
        Frame();
    }
}

}  // namespace
