// The splash: the policy flag, the loading bar's time, then the game scene.
#include "tests/game/GameFlowFixture.h"

#include "app/scenes/LoadingScene.h"
#include "engine/ui/Image.h"

namespace {

class SplashTest : public Testing::GameFlowFixture {};

TEST_F(SplashTest, TheBarFillsInItsTimeAndOnlyThenTheGameSceneLoads) {
    WriteLevels(1);
    SceneSettings settings = SceneSettings::Parse(R"({"loading": {"loadingTime": 2.0}})");
    // Only level 1 was written, so the order must name no other.
    settings.levelsOrder = {1};
    LoadingScene::Register(settings);
    GameplayScene::Register(settings);
    rt().LoadSceneNow(LoadingScene::kBuildIndex);
    Frame();  // frame 0: the splash starts, the bar appears
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("PrivacyPolicy"), 1);
    Engine::GameObject* bar = Engine::GameObject::FindByName("LoadingBar");
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->Find("Fill")->GetComponent<Engine::Image>();
    // About one second into a two-second load, so the bar must be partly filled.
    Frame(60);
    EXPECT_GT(fill->fillAmount, 0.0f);
    EXPECT_LT(fill->fillAmount, 1.0f);
    // One frame short of two seconds, to catch a scene change that comes too early.
    Frame(59);  // frame 119
    EXPECT_EQ(rt().activeScene().name, "Loading");
    Frame();  // frame 120: 2 s
    EXPECT_EQ(rt().activeScene().name, "Gameplay");
    EXPECT_NE(SoundManager::instance.Get(), nullptr) << "the services survive the change";
    EXPECT_NE(FirebaseInitialize::Instance.Get(), nullptr);
    // The new scene gets a frame to start its objects before the level is looked up.
    Frame();
    // Set by hand because this test reaches the game through the splash and not through
    // StartGameplay, while ShownAsset works on the running game.
    gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(ShownAsset(), Asset(1));
}

}  // namespace
