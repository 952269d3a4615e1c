/*
 * Holds the process-wide JSON profile of the simulated services. LoadFile hands a file's text to
 * LoadText, which checks the sections before it replaces the stored profile, so a failed load
 * leaves the earlier one in place. Readers get their part through Section, which falls back to an
 * empty object. The seed is separate: neither loading nor clearing changes it.
 */
#include "kits/services/ServicesProfile.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "engine/log/Debug.h"
#include "kits/analytics/AnalyticsProfile.h"
#include "kits/consent/ConsentProfile.h"
#include "kits/ingame_ads/InGameAdsProfile.h"
#include "kits/mediation_ads/MediationProfile.h"
#include "kits/primary_ads/PrimaryAdsProfile.h"

namespace Services {

namespace {

struct SectionReader {
    const char* name;
    ServicesProfile::Validator validate;
};

// Every section a kit reads, with its reader (null: accepted as it is). Any other section
// name is refused, so that a misspelt section cannot silently leave a service at its defaults.
constexpr SectionReader kReaders[] = {
    {"primary", &PrimaryAds::PrimaryAdsProfile::Validate},
    {"mediation", &MediationAds::MediationProfile::Validate},
    {"consent", &ConsentKit::ConsentProfile::Validate},
    {"analytics", &Analytics::AnalyticsProfile::Validate},
    {"ingame", &InGameAds::InGameAdsProfile::Validate},
};

struct State {
    nlohmann::json profile = nlohmann::json::object();
    std::string source;
    // Atomic, so the seed may be read while another thread sets it; the profile and its source
    // have no such protection.
    std::atomic<uint64_t> seed{0};
};

State& S() {
    static State s;
    return s;
}

const SectionReader* ReaderOf(const std::string& name) {
    for (const auto& r : kReaders)
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

bool ServicesProfile::LoadText(std::string_view text, std::string& error, std::string_view source) {
    const std::string where(source);
    // The false turns exceptions off: malformed text yields a discarded value, tested next.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        error = where + ": not JSON";
        return false;
    }
    if (!parsed.is_object()) {
        error = where + ": the profile must be a JSON object with one section per service";
        return false;
    }
    for (const auto& [name, section] : parsed.items()) {
        // These entries skip the checks but stay in the stored profile, so Whole still returns
        // them.
        if (name.starts_with("_")) continue;  // "_comment" and the like
        const SectionReader* reader = ReaderOf(name);
        if (!reader) {
            error = where + ": " + name + ": unknown section";
            return false;
        }
        if (!section.is_object()) {
            error = where + ": " + name + ": must be an object";
            return false;
        }
        std::string why;
        // The validator's text follows the section name and a dot, so it reads as a path inside
        // that section.
        if (reader->validate && !reader->validate(section, why)) {
            error = where + ": " + name + "." + why;
            return false;
        }
    }
    State& s = S();
    // Replaces the content of the same object: a reference from Whole stays valid and sees the new
    // profile, but one obtained from Section pointed into the old content and must be fetched
    // again. Clear has the same effect.
    s.profile = std::move(parsed);
    s.source = where;
    return true;
}

bool ServicesProfile::LoadFile(const std::string& path, std::string& error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), error, path);
}

void ServicesProfile::Clear() {
    State& s = S();
    s.profile = nlohmann::json::object();
    s.source.clear();
}

const nlohmann::json& ServicesProfile::Section(std::string_view name) {
    // Static, because the function returns a reference that must outlive the call.
    static const nlohmann::json empty = nlohmann::json::object();
    const State& s = S();
    auto it = s.profile.find(std::string(name));
    // Loading has already ensured that named sections are objects; the type test matters for
    // underscore entries, such as a "_comment" holding a string.
    return it != s.profile.end() && it->is_object() ? *it : empty;
}

const nlohmann::json& ServicesProfile::Whole() { return S().profile; }

const std::string& ServicesProfile::Source() { return S().source; }

uint64_t ServicesProfile::Seed() { return S().seed.load(); }
void ServicesProfile::SetSeed(uint64_t seed) { S().seed = seed; }

}  // namespace Services
