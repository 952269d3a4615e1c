// The consent form as the player meets it over the game: tapped through the engine's input,
// drawn by the real renderer, its choice landing in the OS preferences.
#include <filesystem>

#include "engine/os/OsPreferences.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/ui/Toggle.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentInformation.h"
#include "kits/consent/ConsentSheet.h"
#include "kits/consent/TcString.h"
#include "tests/game/HudFixture.h"

namespace {

using namespace ConsentKit;

class ConsentFormTest : public Testing::HudFixture {
protected:
    std::optional<std::optional<FormError>> dismissed;

    void SetUp() override {
        HudFixture::SetUp();
        ConsentInformation::ResetToDefaults();
        ConsentForm::SetInteractive(true);  // the player answers, as in the window
        ConsentProfile p;
        p.region = ConsentProfile::Region::EEA;
        ConsentInformation::Configure(p);
        StartHud();
        ConsentInformation::Update({}, [](std::optional<FormError>) {});
        Frame(30);
        ConsentForm::LoadAndShowConsentFormIfRequired([this](std::optional<FormError> e) { dismissed = e; });
        Frame(30);
        ASSERT_TRUE(sheet().visible());
    }
    void TearDown() override {
        ConsentInformation::ResetToDefaults();
        HudFixture::TearDown();
    }
    ConsentSheet& sheet() { return ConsentForm::Sheet(); }
    Engine::GameObject* InSheet(const char* name) {
        Engine::GameObject* root = sheet().root();
        return root ? root->Find(std::string("Sheet/") + name) : nullptr;
    }
    std::string Stored(const char* key) {
        auto v = Engine::OsPreferences::Get(key);
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "";
    }
    static std::filesystem::path Folder() {
        auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(ConsentFormTest, TappingConsentStoresEveryPurpose) {
    Tap(InSheet("Consent"));
    Frame(2);
    EXPECT_FALSE(sheet().visible());
    ASSERT_TRUE(dismissed.has_value());
    EXPECT_FALSE(dismissed->has_value());
    EXPECT_EQ(Stored("IABTCF_PurposeConsents"), "1111111111");
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentFormTest, TappingDoNotConsentStoresNone) {
    Tap(InSheet("DoNotConsent"));
    Frame(2);
    EXPECT_EQ(Stored("IABTCF_PurposeConsents"), "0000000000");
    TcCore core;
    std::string error;
    ASSERT_TRUE(DecodeTcString(Stored("IABTCF_TCString"), core, error)) << error;
    EXPECT_EQ(core.purposesConsent.count(), 0u);
    EXPECT_TRUE(core.vendorConsents.empty());
}

TEST_F(ConsentFormTest, ManageOptionsTakesAChoicePerPurpose) {
    Tap(InSheet("ManageOptions"));
    ASSERT_EQ(sheet().view(), ConsentSheet::View::ManageOptions);
    std::vector<Engine::Toggle*> switches;
    sheet().root()->GetComponentsInChildren(switches);
    ASSERT_EQ(switches.size(), 10u);
    for (int purpose : {1, 2, 3, 4, 7, 9, 10}) Tap(switches[size_t(purpose - 1)]->gameObject());
    EXPECT_EQ(sheet().purposesText(), "1111001011");
    Tap(InSheet("ConfirmChoices"));
    Frame(2);
    EXPECT_FALSE(sheet().visible());
    EXPECT_EQ(Stored("IABTCF_PurposeConsents"), "1111001011");
    TcCore core;
    std::string error;
    ASSERT_TRUE(DecodeTcString(Stored("IABTCF_TCString"), core, error)) << error;
    EXPECT_EQ(core.PurposeConsentsText(), "1111001011");
}

TEST_F(ConsentFormTest, TheFormAndItsOptionsOverTheGame) {
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    renderer.Render();
    ASSERT_TRUE(renderer.SaveScreenshot((Folder() / "consent-form.png").string()));
    const auto veil = renderer.PixelAt(20, renderer.height() - 20);  // y counts from the bottom
    EXPECT_LT(veil.r, 150) << "the game is veiled";
    const auto button = Engine::RectTransform::Of(InSheet("Consent"))->GetScreenRect().Center();
    const auto face = renderer.PixelAt(int(button.x) - 100, int(button.y));
    EXPECT_GT(face.b, 150);
    EXPECT_LT(face.r, 80) << "the Consent button's accent";
    const auto card = renderer.PixelAt(30, int(button.y));
    EXPECT_GT(card.r + card.g + card.b, 700) << "the white sheet";

    ASSERT_TRUE(sheet().ManageOptions());
    sheet().SetPurpose(1, true);
    sheet().SetPurpose(7, true);
    Frame();
    renderer.Render();
    ASSERT_TRUE(renderer.SaveScreenshot((Folder() / "consent-manage-options.png").string()));
    std::vector<Engine::Toggle*> switches;
    sheet().root()->GetComponentsInChildren(switches);
    ASSERT_EQ(switches.size(), 10u);
    EXPECT_TRUE(switches[0]->isOn());
    EXPECT_FALSE(switches[1]->isOn());
}

// The form is the phone's own sheet: a banner at the bottom of the screen (on the ad screen,
// in front of the game) must not cover its buttons.
TEST_F(ConsentFormTest, TheOptionsAreDrawnOverABannerAtTheBottom) {
    AdKit::AdScreen::SlotLook banner;
    banner.visible = true;
    banner.anchor = {0.5f, 0.0f};
    banner.widthDp = 400;
    banner.heightDp = 120;
    banner.fullWidthBackground = true;
    banner.title = "Primary · Banner";
    AdKit::AdScreen::EnsureCanvas();
    const int slot = AdKit::AdScreen::AddSlot(banner);
    ASSERT_TRUE(sheet().ManageOptions());
    Frame(2);
    Engine::Sdl::HeadlessRenderer renderer;
    ASSERT_TRUE(renderer.ready());
    renderer.Render();
    const auto confirm = Engine::RectTransform::Of(InSheet("ConfirmChoices"))->GetScreenRect();
    const auto face = renderer.PixelAt(int(confirm.Center().x) - 150, int(confirm.Center().y));
    AdKit::AdScreen::RemoveSlot(slot);
    EXPECT_GT(face.b, 150);
    EXPECT_LT(face.r, 80) << "the Confirm choices button, not the banner, at its place";
}

}  // namespace
