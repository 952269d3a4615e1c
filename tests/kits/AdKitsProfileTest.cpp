// The "primary" and "mediation" sections of the services profile: a bad one refuses the
// whole profile with the section, the field and the reason, and the profile in force stays.
#include <cstdlib>

#include "kits/mediation_ads/MediationProfile.h"
#include "kits/primary_ads/PrimaryAdsProfile.h"
#include "tests/kits/AdKitsFixture.h"

namespace {

// Tries the two ad kits' profile sections in three ways: bad text through the whole-profile
// loader, good JSON handed straight to each kit's Read, and the services.json of the assets folder
// through LoadFile. A refusal is a false return with the reason in the error string. The fixture
// loads an empty profile before each test and clears it afterwards, so no test sees the settings
// of another.
class AdKitsProfileTest : public Testing::AdKitsFixture {};

TEST_F(AdKitsProfileTest, BadSectionsAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* profile;
        const char* error;
    };
    // Each error is looked up as a substring, so it may be followed by more text. The last case is
    // an object that is never closed, so its message has no section path.
    const Case cases[] = {
        {R"({"primary": {"formats": {"Popup": {}}}})", "primary.formats.Popup: unknown format"},
        {R"({"primary": {"formats": {"Banner": {"fill": 1.5}}}})", "primary.formats.Banner.fill: must be between 0 and 1"},
        {R"({"primary": {"formats": {"Rewarded": {"fill": -0.1}}}})", "primary.formats.Rewarded.fill: must be between 0 and 1"},
        {R"({"primary": {"init_latency": -1}})", "primary.init_latency: must not be negative"},
        {R"({"primary": {"formats": {"Interstitial": {"latency": [1, -2]}}}})",
         "primary.formats.Interstitial.latency: must not be negative"},
        {R"({"primary": {"formats": {"Interstitial": {"latency": [2, 1]}}}})",
         "primary.formats.Interstitial.latency: the second number must not be smaller than the first"},
        {R"({"primary": {"formats": {"MREC": {"currency": "usd"}}}})", "primary.formats.MREC.currency: must be three capital letters"},
        {R"({"primary": {"headless_close": "never"}})", "primary.headless_close: must be \"auto\" or \"tap\""},
        {R"({"primary": {"close_button_after": "soon"}})", "primary.close_button_after: must be a number"},
        {R"({"mediation": {"formats": {"MREC": {}}}})", "mediation.formats.MREC: unknown format"},
        {R"({"mediation": {"sources": [{"name": "A", "fill": 2}]}})", "mediation.sources[0].fill: must be between 0 and 1"},
        {R"({"mediation": {"sources": [{"fill": 0.5}]}})", "mediation.sources[0].name: must be a non-empty string"},
        {R"({"mediation": {"sources": [{"name": "A", "price": -3}]}})", "mediation.sources[0].price: must not be negative"},
        {R"({"mediation": {"formats": {"AppOpen": {"latency": -0.5}}}})", "mediation.formats.AppOpen.latency: must not be negative"},
        {R"({"mediation": {"banner_refresh": 0}})", "mediation.banner_refresh: must be at least 1"},
        {R"({"mediation": {"init_fails": 1}})", "mediation.init_fails: must be true or false"},
        {R"({"primary": {"formats": [1]}})", "primary.formats: must be an object"},
        {R"({"primary": )", "not JSON"},
    };
    // Puts a recognisable value in force before the bad profiles are tried; no case below sets
    // init_latency to 2.
    Profile(R"({"primary": {"init_latency": 2}})");
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the case before cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(Services::ServicesProfile::LoadText(c.profile, error, "bad.json")) << c.profile;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // rfind from position 0 can match only at the very start, so this requires the message to
        // begin with the source name.
        EXPECT_EQ(error.rfind("bad.json", 0), 0u) << error;
    }
    // One check after the loop is enough: nothing reloads the good profile, so a case that had
    // replaced it would still show here.
    EXPECT_EQ(Services::ServicesProfile::Section("primary")["init_latency"], 2) << "the profile in force stays";
}

TEST_F(AdKitsProfileTest, AGoodSectionIsReadWithDefaultsForWhatIsAbsent) {
    PrimaryAds::PrimaryAdsProfile p;
    std::string error;
    // Read takes the contents of the section, without the enclosing "primary" key.
    ASSERT_TRUE(PrimaryAds::PrimaryAdsProfile::Read(
        nlohmann::json::parse(R"({"headless_close": "tap", "formats": {"Banner": {"fill": 0.25, "latency": [1, 3],
                                   "micros": 700, "precision": "Precise"}}})"),
        p, error))
        << error;
    EXPECT_FALSE(p.closing.headlessAutoClose);
    const auto& banner = p.Of(AdKit::Format::Banner);
    EXPECT_EQ(banner.fill, 0.25);
    // A pair fills min and max, here 1 and 3; a single number, such as the 700 for micros, is
    // accepted too.
    EXPECT_EQ(banner.latency.min, 1);
    EXPECT_EQ(banner.latency.max, 3);
    EXPECT_EQ(banner.micros.min, 700);
    EXPECT_EQ(banner.precision, PrimaryAds::AdValue::PrecisionType::Precise);
    // MREC is absent from the JSON above. Index 1 must stay MREC's place in Defaults(), or this
    // compares with another format.
    EXPECT_EQ(p.Of(AdKit::Format::MREC).fill, PrimaryAds::PrimaryAdsProfile::Defaults()[1].fill);

    MediationAds::MediationProfile m;
    ASSERT_TRUE(MediationAds::MediationProfile::Read(
        nlohmann::json::parse(R"({"sources": [{"name": "Only", "formats": ["Banner"]}]})"), m, error))
        << error;
    ASSERT_EQ(m.sources.size(), 1u);
    EXPECT_TRUE(m.sources[0].Serves(AdKit::Format::Banner));
    EXPECT_FALSE(m.sources[0].Serves(AdKit::Format::Rewarded));
}

TEST_F(AdKitsProfileTest, TheShippedProfileIsAccepted) {
    // getenv gives null when the variable is unset, and building a std::string from null is
    // undefined, so the skip has to come first.
    const char* assets = std::getenv("SW_ASSETS_DIR");
    if (!assets) GTEST_SKIP() << "SW_ASSETS_DIR is set by ctest";
    std::string error;
    EXPECT_TRUE(Services::ServicesProfile::LoadFile(std::string(assets) + "/config/services.json", error)) << error;
    // Acceptance alone would not show that the sections are there, since the fixture's "{}" is
    // accepted as well.
    EXPECT_TRUE(Services::ServicesProfile::Section("primary").contains("formats"));
    EXPECT_TRUE(Services::ServicesProfile::Section("mediation").contains("sources"));
}

}  // namespace
