// The reporting funnel: custom and placement events with their exact payload text, and the
// revenue of both ad networks as each receiver gets it.
#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include "kits/analytics/AttributionService.h"
#include "kits/analytics/BackendService.h"
#include "kits/analytics/InsightsService.h"
#include "kits/mediation_ads/MediationTypes.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"
#include "src/ads/AdFormat.h"
#include "src/ads/AdNetwork.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/FirebaseManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/JsonLines.h"

using Analytics::AttributionService;
using Analytics::BackendService;
using Analytics::InsightsService;
using AdType = Analytics::InsightsService::AdType;

namespace {

class AnalyticsReportingTest : public Testing::EngineTest {
protected:
    // The receivers and the two manager variables are static and outlive a test, so they are set
    // back here. With hasInitialized false the back end gets no revenue; a test that expects some
    // there must set it to true first.
    void SetUp() override {
        EngineTest::SetUp();
        BackendService::Reset();
        AttributionService::Reset();
        InsightsService::Reset();
        AnalyticsManager::PlacementName = "none";
        FirebaseManager::hasInitialized = false;
    }
    void TearDown() override {
        FirebaseManager::hasInitialized = false;
        AnalyticsManager::PlacementName = "none";
        EngineTest::TearDown();
    }
    // Builds a record in millionths of the currency unit, so 250000 stands for 0.25.
    static PrimaryAds::AdValue Micros(int64_t micros, std::string currency = "USD") {
        PrimaryAds::AdValue v;
        v.Value = micros;
        v.CurrencyCode = std::move(currency);
        return v;
    }
    // Gives the text of the named parameter, or nullopt when it is missing or holds another type.
    // A comparison with a literal then fails as an ordinary expectation, where std::get would
    // throw.
    static std::optional<std::string> Param(const BackendService::Event& e, const std::string& name) {
        for (const auto& p : e.params)
            if (p.name == name)
                if (auto* s = std::get_if<std::string>(&p.value)) return *s;
        return std::nullopt;
    }
    std::vector<nlohmann::json> Lines(const char* file) { return Testing::ReadJsonLines((dataDir / file).string()); }
};

// The last element is the value and those before it become keys, one level deeper each time:
// "Monetization", "InternetPopup", "Show" gives {"Monetization":{"InternetPopup":"Show"}}. A
// single element has no key to sit under, so it goes out as a bare quoted string without braces.
TEST_F(AnalyticsReportingTest, CustomEventsChainTheirElementsIntoNestedObjects) {
    struct Case {
        AnalyticsType type;
        std::vector<std::string> data;
        const char* name;
        const char* payload;
    };
    const Case cases[] = {
        {AnalyticsType::GameData, {"Level5", "Complete"}, "GameData", R"({"Level5":"Complete"})"},
        {AnalyticsType::Extras, {"Monetization", "InternetPopup", "Show"}, "Extras",
         R"({"Monetization":{"InternetPopup":"Show"}})"},
        {AnalyticsType::Extras, {"Monetization", "PersonalizedAds", "False", "Obtained"}, "Extras",
         R"({"Monetization":{"PersonalizedAds":{"False":"Obtained"}}})"},
        {AnalyticsType::Extras, {"Rate_Successful"}, "Extras", R"("Rate_Successful")"},
        {AnalyticsType::GameDataProduction, {"x", ""}, "GameDataProduction", R"({"x":""})"},
    };
    for (const Case& c : cases) AnalyticsManager::ReportCustomEvent(c.type, c.data);
    // An empty list has neither key nor value and must send nothing. The size checks below prove
    // it: one event too many would make the count differ from the number of cases.
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, std::vector<std::string>{});  // nothing

    const auto sent = InsightsService::Sent();
    ASSERT_EQ(sent.size(), std::size(cases));
    const auto lines = Lines(InsightsService::kFileName);
    ASSERT_EQ(lines.size(), std::size(cases));
    // The events were reported in table order, so index i names the same event in the table, in
    // memory and in the log. The payload is stored there as a string and not as a nested object,
    // which is why it is compared as text.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(sent[i].name, cases[i].name);
        EXPECT_EQ(sent[i].payload, cases[i].payload);
        EXPECT_EQ(lines[i]["event"], cases[i].name);
        EXPECT_EQ(lines[i]["payload"], cases[i].payload);
    }
}

TEST_F(AnalyticsReportingTest, ElementsGoInUnescapedYetTheReceiverFileStaysValid) {
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {"Le\"vel", "a\\b\n"});
    // Written out by hand with a bare quote and a real line break inside, so the payload is not
    // valid JSON by itself. The log line still parses because the payload is escaped once more
    // when it is stored there as a string value.
    const std::string exact = "{\"Le\"vel\":\"a\\b\n\"}";
    ASSERT_EQ(InsightsService::Sent().size(), 1u);
    EXPECT_EQ(InsightsService::Sent()[0].payload, exact);
    const auto lines = Lines(InsightsService::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["payload"], exact) << "the file keeps the very text that was sent";
}

TEST_F(AnalyticsReportingTest, PlacementEventsNameTheFormatAndTheLastPlacement) {
    // Sent before a placement is set, so it carries the "none" from SetUp. The second event picks
    // up "RetryLevel", which shows that the name is read at the moment of reporting. The network
    // appears in neither payload.
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Banner);
    AnalyticsManager::PlacementName = "RetryLevel";
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Interstitial);
    const auto sent = InsightsService::Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "Placements");
    EXPECT_EQ(sent[0].payload, R"({"Banner":"none"})");
    EXPECT_EQ(sent[1].payload, R"({"Interstitial":"RetryLevel"})");
}

TEST_F(AnalyticsReportingTest, PrimaryRevenueReachesEveryReceiverInItsOwnTerms) {
    // The expected result for one format: the ad type the insights receiver should see, and
    // whether a placement name should go with it.
    struct Case {
        AdFormat format;
        AdType adType;
        bool placement;
    };
    // Most formats map to the ad type of the same name. The exceptions are AppOpen, which becomes
    // Other, and RewardedInt, which counts as Interstitial and also carries the placement.
    const Case cases[] = {
        {AdFormat::Banner, AdType::Banner, false},         {AdFormat::MREC, AdType::MREC, false},
        {AdFormat::Interstitial, AdType::Interstitial, true}, {AdFormat::Rewarded, AdType::Rewarded, true},
        {AdFormat::AppOpen, AdType::Other, false},         {AdFormat::NativeAd, AdType::Native, false},
        {AdFormat::RewardedInt, AdType::Interstitial, true},
    };
    FirebaseManager::hasInitialized = true;
    AnalyticsManager::PlacementName = "RetryLevel";
    // A currency other than USD makes the receivers distinguishable: the back end passes EUR on,
    // while the other two are expected to say USD.
    const auto value = Micros(250000, "EUR");
    for (const Case& c : cases) AnalyticsManager::ReportRevenue_Admob(&value, c.format, "unit-7");

    const auto backend = BackendService::Logged();
    const auto attribution = AttributionService::TrackedRevenue();
    const auto insights = InsightsService::ReportedRevenue();
    ASSERT_EQ(backend.size(), std::size(cases));
    ASSERT_EQ(attribution.size(), std::size(cases));
    ASSERT_EQ(insights.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name(ToString(cases[i].format));
        SCOPED_TRACE(name);
        EXPECT_EQ(backend[i].name, "ad_impression");
        EXPECT_EQ(Param(backend[i], "ad_platform"), "Admob");
        EXPECT_EQ(Param(backend[i], "ad_source"), "Admob_Native");
        // The unit name is the format and the unit joined by an underscore, "Banner_unit-7" in the
        // first row, while the insights receiver gets the plain "unit-7".
        EXPECT_EQ(Param(backend[i], "ad_unit_name"), name + "_unit-7");
        EXPECT_EQ(Param(backend[i], "ad_format"), "Admob_" + name);
        EXPECT_EQ(Param(backend[i], "currency"), "EUR") << "the back end gets the record's currency";
        EXPECT_EQ(attribution[i].source, "admob_sdk");
        EXPECT_EQ(attribution[i].currency, "USD");
        EXPECT_FALSE(attribution[i].adRevenueNetwork.has_value());
        EXPECT_EQ(insights[i].adType, cases[i].adType);
        EXPECT_EQ(insights[i].adNetwork, "Admob_Native");
        EXPECT_EQ(insights[i].adUnitId, "unit-7");
        EXPECT_EQ(insights[i].currency, "USD");
        // The insights receiver gets the placement in lower case, so "RetryLevel" arrives as
        // "retrylevel". Formats without a placement must leave the field unset, not empty.
        if (cases[i].placement)
            EXPECT_EQ(insights[i].placementName, "retrylevel");
        else
            EXPECT_FALSE(insights[i].placementName.has_value());
    }
}

TEST_F(AnalyticsReportingTest, FifteenHundredMicrosAreTheSinglePrecisionQuotientEverywhere) {
    FirebaseManager::hasInitialized = true;
    const auto value = Micros(1500);
    AnalyticsManager::ReportRevenue_Admob(&value, AdFormat::Interstitial, "u");
    // The division is done in float and then widened, as the reported amount is. Dividing in
    // double would give a slightly different number, and the comparisons below would fail.
    const double expected = double(1500.0f / 1000000.0f);
    // Guards the test itself: if the float quotient equalled 0.0015, the checks could not tell
    // single from double precision.
    ASSERT_NE(expected, 0.0015);
    // Compares bit patterns, so a difference in the last place counts, and a failure prints two
    // distinct integers where two rounded decimals might look alike.
    const auto bits = [](double d) { return std::bit_cast<uint64_t>(d); };

    ASSERT_EQ(BackendService::Logged().size(), 1u);
    // The amount is the fifth parameter of the event, so index 4 ties this test to the order in
    // which parameters are added. std::get throws if that place holds something other than a
    // double.
    EXPECT_EQ(bits(std::get<double>(BackendService::Logged()[0].params[4].value)), bits(expected));
    EXPECT_EQ(bits(AttributionService::TrackedRevenue().at(0).revenue), bits(expected));
    EXPECT_EQ(bits(*InsightsService::ReportedRevenue().at(0).amount), bits(expected));
    // And as the files say, read back.
    EXPECT_EQ(bits(Lines(BackendService::kFileName).back()["params"][4]["value"].get<double>()), bits(expected));
    // The number has been through decimal text here, so equal bits also show that enough digits
    // were written to restore the same double.
    EXPECT_EQ(bits(Lines(AttributionService::kFileName).at(0)["revenue"].get<double>()), bits(expected));
    EXPECT_EQ(bits(Lines(InsightsService::kFileName).at(0)["amount"].get<double>()), bits(expected));
}

// SetUp leaves hasInitialized false, and that flag holds back the back end alone: two reports, one
// from each network, give none there and two at each of the other receivers.
TEST_F(AnalyticsReportingTest, BeforeTheBackEndStartsRevenueReachesTheOtherTwoOnly) {
    const auto value = Micros(1500);
    MediationAds::AdInfo info;
    info.AdUnitIdentifier = "max-inter";
    info.NetworkName = "DemandA";
    info.Revenue = 0.002;
    AnalyticsManager::ReportRevenue_Admob(&value, AdFormat::Banner, "u");
    AnalyticsManager::ReportRevenue_Applovin(&info, AdFormat::Interstitial);
    EXPECT_TRUE(BackendService::Logged().empty());
    EXPECT_EQ(AttributionService::TrackedRevenue().size(), 2u);
    EXPECT_EQ(InsightsService::ReportedRevenue().size(), 2u);
}

TEST_F(AnalyticsReportingTest, NullRecordsReportNothing) {
    // Set so that an empty back end can be put down to the null record. With the flag false it
    // would be empty in any case and the check would prove nothing.
    FirebaseManager::hasInitialized = true;
    AnalyticsManager::ReportRevenue_Admob(nullptr, AdFormat::Banner, "u");
    AnalyticsManager::ReportRevenue_Applovin(nullptr, AdFormat::Rewarded);
    EXPECT_TRUE(BackendService::Logged().empty());
    EXPECT_TRUE(AttributionService::TrackedRevenue().empty());
    EXPECT_TRUE(InsightsService::ReportedRevenue().empty());
}

TEST_F(AnalyticsReportingTest, MediationRevenueCarriesTheWinningNetworkAndTheUnit) {
    FirebaseManager::hasInitialized = true;
    AnalyticsManager::PlacementName = "HintBtn";
    MediationAds::AdInfo info;
    info.AdUnitIdentifier = "max-rewarded";
    info.NetworkName = "DemandB";
    // Mediation revenue is already a double in whole currency units. It has more digits than a
    // float can hold, so the exact comparison below fails if it is narrowed on the way.
    info.Revenue = 0.0123456789;
    AnalyticsManager::ReportRevenue_Applovin(&info, AdFormat::Rewarded);

    const auto logged = BackendService::Logged();
    ASSERT_EQ(logged.size(), 1u);
    const auto& e = logged[0];
    EXPECT_EQ(Param(e, "ad_platform"), "AppLovin");
    EXPECT_EQ(Param(e, "ad_source"), "DemandB");
    EXPECT_EQ(Param(e, "ad_unit_name"), "Rewarded_max-rewarded");
    EXPECT_EQ(Param(e, "ad_format"), "Applovin_Rewarded");
    EXPECT_EQ(std::get<double>(e.params[4].value), 0.0123456789);
    EXPECT_EQ(Param(e, "currency"), "USD");
    const auto a = AttributionService::TrackedRevenue().at(0);
    EXPECT_EQ(a.source, "applovin_max_sdk");
    EXPECT_EQ(a.adRevenueNetwork, "DemandB");
    EXPECT_EQ(a.adRevenueUnit, "Rewarded_max-rewarded");
    const auto r = InsightsService::ReportedRevenue().at(0);
    EXPECT_EQ(r.adNetwork, "DemandB");
    EXPECT_EQ(r.adUnitId, "max-rewarded");
    EXPECT_EQ(r.adType, AdType::Rewarded);
    EXPECT_EQ(r.placementName, "hintbtn");
}

TEST_F(AnalyticsReportingTest, AFormatOutsideTheEnumerationIsOtherWithoutPlacement) {
    // A value without an enumerator must fall through to the defaults of both lookups: Other as
    // the type, and no placement.
    const auto odd = static_cast<AdFormat>(42);
    EXPECT_EQ(AnalyticsManager::GetAdType(odd), AdType::Other);
    EXPECT_FALSE(AnalyticsManager::isValidPlacementName(odd));
}

}  // namespace
