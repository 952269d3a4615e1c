#include <nlohmann/json.hpp>

#include "kits/analytics/GameAnalyticsService.h"
#include "src/remote_config/NewABTestScript.h"
#include "tests/game/GameFlowFixture.h"
#include "tests/game/RemoteFixture.h"

namespace {

using Engine::PlayerPrefs;

class ExperimentsTest : public Testing::GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        RemoteKit::RemoteSource::Reset();
        Testing::ResetRemoteServices();
        Analytics::GameAnalyticsService::Reset();
        WriteLevels(3);
        LevelAssetBuilder::Register();
    }
    void TearDown() override {
        Testing::ResetRemoteServices();
        Analytics::GameAnalyticsService::Reset();
        GameFlowFixture::TearDown();
    }
    FirebaseInitialize* Remote() {
        if (!FirebaseInitialize::Instance) Engine::GameObject::Create("FirebaseInitialize")->AddComponent<FirebaseInitialize>();
        return FirebaseInitialize::Instance.Get();
    }
    void Switches(int32_t dark, int32_t vignette, int32_t timer = 0) {
        AdsRemoteSettings s;
        s.darkThemeTest = dark;
        s.redVignettTest = vignette;
        s.FirstAdLaunchTest = timer;
        AdsRemoteSettings::PutInForce(s);
    }
    bool Night() const { return gm->currentMode == &gm->nightModeTheme; }
    // The game's remote values arriving: what FirebaseInitialize does once they are applied.
    void ValuesArrive() {
        Delegates::OnRemoteValuesFetched.Invoke();
        AbTestGameHandler::isAbTestConfigured = true;
    }
    AbTestGameHandler* Handler() {
        AbTestGameHandler* h = nullptr;
        Engine::Runtime::Get().ForEachObject([&](Engine::GameObject* go) {
            if (!h) h = go->GetComponent<AbTestGameHandler>();
        });
        return h;
    }
};

TEST_F(ExperimentsTest, BothExperimentTablesRowByRow) {
    struct Row {
        int32_t adsSwitch;
        const char* gameString;
        std::optional<bool> variant;  // nothing: left as it was
    };
    const Row rows[] = {
        {0, "1", false}, {0, "x", false}, {2, "0", true}, {2, "", true}, {1, "0", false},
        {1, "1", true},  {1, "2", std::nullopt}, {1, "", std::nullopt}, {1, "true", std::nullopt},
        {3, "1", std::nullopt}, {-1, "0", std::nullopt},
    };
    Remote();
    StartGameplay({1, 2, 3});
    for (const Row& row : rows) {
        for (bool before : {false, true}) {
            const std::string what = std::to_string(row.adsSwitch) + " / \"" + row.gameString + "\" from " +
                                     (before ? "night" : "day");
            EXPECT_EQ(AbTestGameHandler::ChooseVariant(row.adsSwitch, row.gameString), row.variant) << what;
            Switches(row.adsSwitch, row.adsSwitch);
            Remote()->DarkThemeTest = row.gameString;
            Remote()->RedVignettTest = row.gameString;
            gm->SetDayNightMode(before);
            AppConstants::isRedVignettEffect = before;
            Delegates::OnRemoteValuesFetched.Invoke();
            EXPECT_EQ(Night(), row.variant.value_or(before)) << what;
            EXPECT_EQ(AppConstants::isRedVignettEffect, row.variant.value_or(before)) << what;
        }
    }
}

TEST_F(ExperimentsTest, ValuesThereBeforeTheSceneApplyBeforeTheFirstFrameAndUnsubscribe) {
    Switches(2, 1);
    Remote()->RedVignettTest = "1";
    AbTestGameHandler::isAbTestConfigured = true;
    int others = 0;
    Delegates::OnRemoteValuesFetched.Add([&] { ++others; });
    StartGameplay({1, 2, 3});
    EXPECT_TRUE(Night());
    EXPECT_TRUE(AppConstants::isRedVignettEffect);
    EXPECT_EQ(others, 1) << "every subscriber hears the raise";
    EXPECT_EQ(Delegates::OnRemoteValuesFetched.Count(), 2u) << "our counter and the timer experiment remain";
}

TEST_F(ExperimentsTest, ValuesArrivingMidLevelSwitchThemeAndVignetteAtOnce) {
    Remote();
    StartGameplay({1, 2, 3});
    EXPECT_FALSE(Night());
    Frame(30);  // playing
    Switches(1, 1);
    Remote()->DarkThemeTest = "1";
    Remote()->RedVignettTest = "1";
    ValuesArrive();
    EXPECT_TRUE(Night());
    EXPECT_TRUE(AppConstants::isRedVignettEffect);
    EXPECT_EQ(Engine::Camera::main()->backgroundColor, gm->nightModeTheme.backgroundColor);
    EXPECT_EQ(ShownAsset(), Asset(1));
}

TEST_F(ExperimentsTest, AHandlerDisabledOrDestroyedIsNeverCalled) {
    Remote();
    StartGameplay({1, 2, 3});
    AbTestGameHandler* h = Handler();
    ASSERT_NE(h, nullptr);
    h->SetEnabled(false);
    Switches(2, 2);
    Delegates::OnRemoteValuesFetched.Invoke();
    EXPECT_FALSE(Night());
    // Enabled again, the values come, then the scene goes: the event must not reach it.
    h->SetEnabled(true);
    ValuesArrive();
    EXPECT_TRUE(Night());
    const size_t before = Delegates::OnRemoteValuesFetched.Count();
    Engine::Object::Destroy(h->gameObject());
    Frame();
    EXPECT_LT(Delegates::OnRemoteValuesFetched.Count(), before);
    Delegates::OnRemoteValuesFetched.Invoke();  // no call through the destroyed handler
}

TEST_F(ExperimentsTest, TimerGroupsForcedKeptAndDrawn) {
    struct Row {
        int32_t test;       // FirstAdLaunchTest
        int stored;         // "TimerAdValuesTest" before (-1: absent)
        const char* remote; // game-analytics "FirstAdLaunch" (nullptr: configuration not ready)
        int expected;
        bool asksService;
    };
    const Row rows[] = {
        {0, 2, "3", 0, false},  {2, 0, "3", 1, false},  {3, 0, "1", 2, false},  {4, 1, "1", 3, false},
        {1, 2, "3", 2, false},  {7, 3, "1", 3, false},  {1, -1, nullptr, 0, true}, {1, 0, "2", 2, true},
        {1, 0, "", 0, true},    {1, 0, "0", 0, true},   {1, 5, "7", 5, true},   {9, 0, "3", 3, true},
        {1, 0, "1", 1, true},
    };
    for (const Row& row : rows) {
        Analytics::GameAnalyticsService::Reset();
        if (row.remote) Analytics::GameAnalyticsService::SetRemoteConfigs({{"FirstAdLaunch", row.remote}});
        int notified = 0;
        Analytics::GameAnalyticsService::AddRemoteConfigsListener([&](bool) { ++notified; });
        if (row.stored < 0) PlayerPrefs::DeleteKey(NewABTestScript::StoredKey);
        else PlayerPrefs::SetInt(NewABTestScript::StoredKey, row.stored);
        Switches(1, 1, row.test);
        NewABTestScript script;
        script.FirstAdLaunchTimerTest();
        const std::string what = std::to_string(row.test) + " stored " + std::to_string(row.stored) + " remote " +
                                 (row.remote ? row.remote : "(not ready)");
        EXPECT_EQ(PlayerPrefs::GetInt(NewABTestScript::StoredKey, -1), row.expected) << what;
        EXPECT_EQ(notified > 0, row.asksService) << what;
    }
}

TEST_F(ExperimentsTest, TheGroupSetsTheFirstAdCoolDownEvenAfterRemoteValuesAndIsReported) {
    Switches(1, 1, 3);  // forced: group 2
    Remote();
    StartGameplay({1, 2, 3});
    EXPECT_EQ(PlayerPrefs::GetInt(NewABTestScript::StoredKey), 2);
    EXPECT_EQ(AppConstants::FirstAdLaunchTimer, 30);
    AppConstants::FirstAdLaunchTimer = 99;  // the remote key, applied later
    ValuesArrive();
    EXPECT_EQ(AppConstants::FirstAdLaunchTimer, 30);
    EXPECT_EQ(Reports(R"({"TimerAdValuesTest":"Group2"})") + Reports(R"(["TimerAdValuesTest","Group2"])"), 1)
        << (Analytics::InsightsService::Sent().empty() ? "" : Analytics::InsightsService::Sent().back().payload);
}

TEST_F(ExperimentsTest, TheControlGroupKeepsTheRemoteCoolDown) {
    Switches(1, 1, 0);
    AppConstants::FirstAdLaunchTimer = 45;
    Remote();
    StartGameplay({1, 2, 3});
    EXPECT_EQ(PlayerPrefs::GetInt(NewABTestScript::StoredKey), 0);
    EXPECT_EQ(AppConstants::FirstAdLaunchTimer, 45);
}

}  // namespace
