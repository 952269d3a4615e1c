// The services profile's "analytics" section: what it accepts, and that a bad one refuses
// the whole profile naming the field while the profile in force stays.
#include <gtest/gtest.h>

#include "kits/analytics/AnalyticsProfile.h"
#include "kits/services/ServicesProfile.h"

using Analytics::AnalyticsProfile;
using Analytics::BackendService;

namespace {

// Checks the analytics section at two levels. The first test hands JSON to AnalyticsProfile::Read
// and needs no global state. The second loads whole profiles through ServicesProfile, looks at the
// result through AnalyticsProfile::Current, and clears the shared profile when done.
TEST(AnalyticsProfileTest, ReadsTheSectionOverTheDefaultsAndNamesTheFieldItRefuses) {
    struct Case {
        const char* section;
        const char* errorField;  // nullptr: accepted
        BackendService::DependencyStatus status;
        double latency;
    };
    using D = BackendService::DependencyStatus;
    // Both ends of the latency range are allowed: 0 and 3600 pass, -0.1 and 3600.5 do not. Status
    // names are case-sensitive, true is not taken for a number, and null reads like an empty
    // section. The key "_note" is let through, while the unknown "latency" is refused.
    const Case cases[] = {
        {"{}", nullptr, D::Available, 0.5},
        {"null", nullptr, D::Available, 0.5},
        {R"({"dependencyStatus":"unavailable_permission"})", nullptr, D::UnavailablePermission, 0.5},
        {R"({"dependencyLatency":0,"_note":"instant"})", nullptr, D::Available, 0},
        {R"({"dependencyLatency":3600})", nullptr, D::Available, 3600},
        {R"({"dependencyStatus":"Available"})", "dependencyStatus", D::Available, 0.5},
        {R"({"dependencyStatus":"unavailable"})", "dependencyStatus", D::Available, 0.5},
        {R"({"dependencyStatus":1})", "dependencyStatus", D::Available, 0.5},
        {R"({"dependencyLatency":-0.1})", "dependencyLatency", D::Available, 0.5},
        {R"({"dependencyLatency":3600.5})", "dependencyLatency", D::Available, 0.5},
        {R"({"dependencyLatency":"1"})", "dependencyLatency", D::Available, 0.5},
        {R"({"dependencyLatency":true})", "dependencyLatency", D::Available, 0.5},
        {R"({"dependencyStatus":"available","latency":1})", "latency", D::Available, 0.5},
        {"[]", "must be an object", D::Available, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const nlohmann::json section = nlohmann::json::parse(c.section);
        // A fresh profile for each case, so the expected values of a refused section are simply
        // the defaults, Available and 0.5.
        AnalyticsProfile profile;
        std::string error;
        const bool ok = AnalyticsProfile::Read(section, profile, error);
        EXPECT_EQ(ok, c.errorField == nullptr) << error;
        // Accepted cases have a null errorField, which must not reach find.
        if (c.errorField) {
            EXPECT_NE(error.find(c.errorField), std::string::npos) << error;
        }
        EXPECT_EQ(profile.dependencyStatus, c.status);
        EXPECT_EQ(profile.dependencyLatency, c.latency) << "a refused section leaves the profile as it was";
    }
}

TEST(AnalyticsProfileTest, ABadSectionRefusesTheProfileAndKeepsTheOneInForce) {
    using Services::ServicesProfile;
    std::string error;
    // Uses a status other than the default, so that the check below can tell a kept profile from
    // one reset to defaults.
    ASSERT_TRUE(ServicesProfile::LoadText(R"({"analytics":{"dependencyStatus":"unavailable_other"}})", error, "good.json"))
        << error;
    EXPECT_FALSE(ServicesProfile::LoadText(R"({"analytics":{"dependencyLatency":-1}})", error, "bad.json"));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    // Through the whole profile the field is named with its section in front.
    EXPECT_NE(error.find("analytics.dependencyLatency"), std::string::npos) << error;
    EXPECT_EQ(AnalyticsProfile::Current().dependencyStatus, BackendService::DependencyStatus::UnavailableOther);
    // Clearing brings Current back to the defaults, and leaves nothing in force for later tests in
    // the same process.
    ServicesProfile::Clear();
    EXPECT_EQ(AnalyticsProfile::Current().dependencyStatus, BackendService::DependencyStatus::Available);
}

}  // namespace
