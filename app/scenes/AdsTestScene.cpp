#include "app/scenes/AdsTestScene.h"

#include "app/scenes/AdsManagerObject.h"
#include "app/scenes/GameplayScene.h"
#include "app/scenes/HudWidgets.h"
#include "app/scenes/LevelScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ads/AdsManager.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/ads/TestAds.h"
#include "src/remote_config/InitializeCloudServices.h"
#include "kits/remote/CloudServicesCore.h"
#include "kits/remote/GameAnalyticsRemoteSource.h"

using Engine::GameObject;
using namespace HudWidgets;

namespace {

// Started on its own, the scene starts what the splash would have: the policy flag and the
// ads networks, once the remote services core is up (the ads remote settings are fetched
// through it), or after a few seconds without it. Reached from the game, the networks run
// already.
class AdsTestStartup : public Engine::Component {
public:
    void Start() override {
        AdsManager* ads = AdsManager::Instance.Get();
        if (!ads || ads->Initialized) return;
        StartCoroutine(StartNetworks());
    }

private:
    Engine::Coroutine StartNetworks() {
        const double giveUpAt = Engine::Runtime::Get().realtimeSinceStartup() + 5.0;
        Engine::WaitUntil coreUp([giveUpAt] {
            return RemoteKit::CloudServicesCore::State() == RemoteKit::ServicesInitializationState::Initialized ||
                   Engine::Runtime::Get().realtimeSinceStartup() >= giveUpAt;
        });
        co_await coreUp;
        AdsManager* ads = AdsManager::Instance.Get();
        if (!ads || ads->Initialized) co_return;
        Engine::PlayerPrefs::SetInt("PrivacyPolicy", 1);
        ads->Initialize_AdNetworks();
    }
};

}  // namespace

void AdsTestScene::Register(const SceneSettings& settings) {
    Engine::Runtime::Get().RegisterScene(kBuildIndex, kName, [settings] { Build(settings); });
}

void AdsTestScene::Build(const SceneSettings& settings) {
    // Without the Loading scene before it, the remote services core is not up yet either.
    const bool onItsOwn = !AdsManager::Instance;
    AdsManager* ads = GameplayScene::EnsureServices(settings);
    LevelScene::BuildCameraAndEvents(settings);
    if (onItsOwn) {
        GameObject::Create("InitializeCloudServices")->AddComponent<InitializeCloudServices>();
        RemoteKit::GameAnalyticsRemoteSource::Start();
    }
    GameObject::Create("AdsTestStartup")->AddComponent<AdsTestStartup>();
    // The game moves the MREC out of its level-complete screen's way; here it goes back to
    // the position of the ads settings, below the buttons.
    if (ads) ads->RepositionMREC(AdsManagerSettings::Load().mrecPos);
    // The interstitial button is paced as the game's requests are: the first-ad cool-down
    // runs from the scene's start.
    GameObject::Create("FirstAdLaunchTimer")->AddComponent<FirstAdLaunchTimer>()->StartTimer();

    const Engine::Color ink = settings.dayTheme.levelNumTextColor;
    const Engine::Color accent = settings.dayTheme.lineTraceColor;
    const Engine::Color white{1, 1, 1, 1};

    GameObject* canvas = Canvas("AdsTestCanvas", 0);
    GameObject* title = Node("Title", canvas, {0.5f, 1.0f}, {480, 50}, {0, -45});
    AddText(title, "ADS TEST", 34, ink, true);
    GameObject* counter = Node("RewardCounter", canvas, {0.5f, 1.0f}, {480, 40}, {0, -95});
    Engine::Text* counterText = AddText(counter, "Reward Count : 0", 24, ink, false);

    auto* test = GameObject::Create("TestAds")->AddComponent<TestAds>();
    test->RewardCounter = counterText;
    test->backSceneIndex = GameplayScene::kBuildIndex;

    struct Entry {
        const char* label;
        void (TestAds::*action)();
    };
    const Entry entries[] = {
        {"Show Interstitial", &TestAds::ShowInterstitial}, {"Show Rewarded", &TestAds::ShowRewarded},
        {"Banner Show", &TestAds::BannerShow},             {"Banner Hide", &TestAds::BannerHide},
        {"Banner Destroy", &TestAds::BannerDestroy},       {"MREC Show", &TestAds::MrecShow},
        {"MREC Hide", &TestAds::MrecHide},                 {"MREC Destroy", &TestAds::MrecDestroy},
        {"Privacy Policy", &TestAds::ShowPrivacyPolicy},   {"Reload Scene", &TestAds::ReloadScene},
        {"Back to Game", &TestAds::BackToGame},
    };
    static_assert(std::size(entries) == std::size(kButtons));
    // Two columns under the counter, clear of the MREC's place at the bottom left and of the
    // banner under it.
    for (size_t i = 0; i < std::size(entries); ++i) {
        const float x = (i % 2 == 0) ? -122.0f : 122.0f;
        const float y = -160.0f - 68.0f * float(i / 2);
        const bool last = i + 1 == std::size(entries);
        Engine::Button* button = LabelButton(kButtons[i], canvas, {0.5f, 1.0f}, {228, 56}, {last ? 0.0f : x, y},
                                             entries[i].label, last ? ink : accent, white);
        button->onClick.Subscribe(test, entries[i].action);
    }
}
