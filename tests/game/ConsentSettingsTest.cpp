// The consent side of the first scene and of the settings dialog: the splash starting the ads
// layer on empty stored settings, and the privacy-options entry shown only where it applies.
#include <fstream>
#include <sstream>

#include "app/scenes/LoadingScene.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentInformation.h"
#include "kits/consent/ConsentSheet.h"
#include "src/ads/AdNetworkAdmob.h"
#include "src/consent/AdmobConsentController.h"
#include "src/consent/ConsentPreferences.h"
#include "src/consent/SplashManager.h"
#include "src/platform/InternetPanelManager.h"
#include "tests/game/HudFixture.h"

namespace {

using namespace ConsentKit;

class ConsentSettingsTest : public Testing::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        ConsentInformation::ResetToDefaults();
        Analytics::GameAnalyticsService::Reset();
    }
    void TearDown() override {
        ConsentInformation::ResetToDefaults();
        HudFixture::TearDown();
    }
    // An update of the consent information through the ads manager's controller.
    void Gather(ConsentProfile::Region region, ConsentProfile::Stored stored = ConsentProfile::Stored::Keep) {
        ConsentProfile p;
        p.region = region;
        p.stored = stored;
        ConsentInformation::Configure(p);
        AdmobConsentController* consent = AdsManager::Instance->ConsentSettings.Get();
        ASSERT_NE(consent, nullptr);
        consent->GatherConsent(false, false, nullptr);
        Frame(40);
    }
    Engine::GameObject* OptionsEntry() { return ui->settingsPopUp->Find("Card/PrivacyOptions"); }
    std::string MonetizationLog() {
        std::ifstream in(root / "data" / "monetization.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ConsentSettingsTest, AFirstStartOnEmptySettingsAcceptsThePolicyAndStartsTheAdsLayer) {
    WriteLevels(1);
    SceneSettings settings = SceneSettings::Parse("{}");
    settings.levelsOrder = {1};
    LoadingScene::Register(settings);
    GameplayScene::Register(settings);
    ASSERT_FALSE(Engine::PlayerPrefs::HasKey("PrivacyPolicy"));
    rt().LoadSceneNow(LoadingScene::kBuildIndex);
    Frame();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("PrivacyPolicy"), 1);
    ASSERT_NE(AdsManager::Instance.Get(), nullptr);
    EXPECT_TRUE(AdsManager::Instance->Initialized) << "the splash started the ads layer";
    EXPECT_TRUE(AdsManager::Instance->ConsentSettings) << "with its consent controller";
    EXPECT_TRUE(AdsManager::Instance->InternetPanel) << "and its connectivity watch";
    EXPECT_TRUE(Analytics::GameAnalyticsService::IsInitialized());
    EXPECT_TRUE(Engine::GameObject::FindByName("LoadingBar")->activeSelf());
}

TEST_F(ConsentSettingsTest, TheSplashPassesItsAppOpenSettingOnAndSwitchesItOffForTheGame) {
    WriteLevels(1);
    SceneSettings settings = SceneSettings::Parse(R"({"loading": {"loadingTime": 1.0}})");
    settings.levelsOrder = {1};
    LoadingScene::Register(settings);
    GameplayScene::Register(settings);
    for (bool showOnLoad : {false, true}) {
        Engine::PlayerPrefs::SetInt("FirstLaunch", 1);  // a returning player: the switch is not skipped
        rt().LoadSceneNow(LoadingScene::kBuildIndex);
        auto* splash = Engine::GameObject::FindByName("Splash")->GetComponent<SplashManager>();
        ASSERT_NE(splash, nullptr);
        splash->ShowAppopenOnLoad = showOnLoad;
        Frame();
        AdNetworkAdmob* primary = AdsManager::Instance->Admob.Get();
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->ShowAppOpenOnLoad, showOnLoad) << "during the splash";
        Frame(61);  // the bar is full: the game scene is on its way
        EXPECT_EQ(rt().activeScene().name, "Gameplay");
        EXPECT_FALSE(primary->ShowAppOpenOnLoad) << "no app-open ad pops up by itself in the game";
    }
}

TEST_F(ConsentSettingsTest, TheEntryIsHiddenWherePrivacyOptionsAreNotRequired) {
    StartHud();
    Gather(ConsentProfile::Region::Other);
    ui->OpenSettingsPanel();
    Frame(2);
    ASSERT_NE(OptionsEntry(), nullptr);
    EXPECT_FALSE(OptionsEntry()->activeSelf());
}

TEST_F(ConsentSettingsTest, TheEntryOpensThePrivacyOptionsAndAppliesTheNewChoice) {
    StartHud();
    ConsentForm::SetInteractive(true);
    Gather(ConsentProfile::Region::EEA, ConsentProfile::Stored::Consent);
    EXPECT_TRUE(AdmobConsentController::isPersonalized());
    ui->OpenSettingsPanel();
    Frame(30);
    ASSERT_TRUE(OptionsEntry()->activeSelf());
    Tap(OptionsEntry());
    Engine::GameObject* loading = ui->settingsPopUp->Find("PrivacyOptionsLoading");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->activeSelf()) << "shown while the form is on its way";
    Frame(30);
    ConsentSheet& sheet = ConsentForm::Sheet();
    ASSERT_TRUE(sheet.visible());
    EXPECT_EQ(sheet.view(), ConsentSheet::View::ManageOptions);
    EXPECT_EQ(sheet.purposesText(), "1111111111") << "the switches show the earlier choice";
    sheet.SetPurpose(3, false);
    ASSERT_TRUE(sheet.ConfirmChoices());
    Frame(3);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(AdmobConsentController::isPersonalized());
    EXPECT_TRUE(AdmobConsentController::isEurArea());
    EXPECT_TRUE(OptionsEntry()->activeSelf());
}

TEST_F(ConsentSettingsTest, AFormThatCannotShowHidesTheLoadingPanelAndLogsTheError) {
    StartHud();
    Gather(ConsentProfile::Region::EEA, ConsentProfile::Stored::DoNotConsent);
    ConsentProfile p = ConsentInformation::profile();
    p.stored = ConsentProfile::Stored::Keep;
    p.formShowError = "sheet unavailable";
    ConsentInformation::Configure(p);
    ui->OpenSettingsPanel();
    Frame(30);
    auto* preferences = ui->settingsPopUp->GetComponentInChildren<ConsentPreferences>(true);
    ASSERT_NE(preferences, nullptr);
    preferences->OpenSettings();
    Frame(30);
    EXPECT_FALSE(preferences->LoadingPanel->activeSelf());
    EXPECT_FALSE(ConsentForm::Sheet().visible());
    EXPECT_NE(MonetizationLog().find("Failed to show privacy options with error : sheet unavailable"), std::string::npos);
}

}  // namespace
