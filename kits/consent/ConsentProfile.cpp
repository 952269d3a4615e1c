/*
 * Turns a JSON section into a ConsentProfile, checking values on the way. Read works on a copy of
 * the caller's profile: each small reader takes one key, leaves its target alone when the key is
 * absent, and otherwise stores a checked value or writes an error naming the key. The first error
 * ends the read, and the copy replaces the caller's profile after the last check. Validate runs
 * the same read into a profile it throws away.
 */
#include "kits/consent/ConsentProfile.h"

#include <cmath>

namespace ConsentKit {
namespace {

using Json = nlohmann::json;

// The length test comes first, so the loop can index 32 characters without running past the end.
// Digits may be upper or lower case.
bool IsHexDeviceId(const std::string& id) {
    if (id.size() != 33 || id.back() != '_') return false;
    for (size_t i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

bool ReadSeconds(const Json& s, const char* key, double& out, std::string& error) {
    if (!s.contains(key)) return true;
    const Json& v = s[key];
    // The type is tested before get, which throws for a string. Both limits are allowed: 0 and
    // 3600 pass, -1 and 3600.5 fail.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 3600) {
        error = std::string(key) + ": must be a number of seconds from 0 to 3600";
        return false;
    }
    out = v.get<double>();
    return true;
}

bool ReadText(const Json& s, const char* key, std::string& out, std::string& error) {
    if (!s.contains(key)) return true;
    if (!s[key].is_string()) {
        error = std::string(key) + ": must be a string";
        return false;
    }
    out = s[key].get<std::string>();
    return true;
}

// Names match exactly, so "eea" for the region gives: region: must be one of "EEA", "other". The
// list is gathered while comparing and is complete once no name has matched; a value that is not a
// string ends in the same message.
template <class E, size_t N>
bool ReadChoice(const Json& s, const char* key, const std::pair<const char*, E> (&names)[N], E& out,
                std::string& error) {
    if (!s.contains(key)) return true;
    std::string allowed;
    for (const auto& [name, value] : names) {
        if (s[key].is_string() && s[key].get<std::string>() == name) {
            out = value;
            return true;
        }
        allowed += allowed.empty() ? "" : ", ";
        allowed += std::string("\"") + name + "\"";
    }
    error = std::string(key) + ": must be one of " + allowed;
    return false;
}

}  // namespace

bool ConsentProfile::Read(const Json& section, ConsentProfile& out, std::string& error) {
    if (section.is_null()) return true;
    if (!section.is_object()) {
        error = "consent: must be an object";
        return false;
    }
    static const std::pair<const char*, Region> kRegions[] = {{"EEA", Region::EEA}, {"other", Region::Other}};
    static const std::pair<const char*, Stored> kStored[] = {
        {"keep", Stored::Keep}, {"none", Stored::None}, {"consent", Stored::Consent}, {"do_not_consent", Stored::DoNotConsent}};
    static const std::pair<const char*, Answer> kAnswers[] = {{"consent", Answer::Consent},
                                                              {"do_not_consent", Answer::DoNotConsent},
                                                              {"manage", Answer::Manage},
                                                              {"never", Answer::Never}};
    ConsentProfile p = out;
    if (!ReadChoice(section, "region", kRegions, p.region, error)) return false;
    if (!ReadText(section, "deviceId", p.deviceId, error)) return false;
    // An empty id skips the format check, since it stands for the derived one.
    if (!p.deviceId.empty() && !IsHexDeviceId(p.deviceId)) {
        error = "deviceId: must be 32 hexadecimal digits followed by '_'";
        return false;
    }
    if (!ReadChoice(section, "stored", kStored, p.stored, error)) return false;
    if (!ReadSeconds(section, "updateLatency", p.updateLatency, error)) return false;
    if (!ReadText(section, "updateError", p.updateError, error)) return false;
    if (!ReadSeconds(section, "formLatency", p.formLatency, error)) return false;
    if (!ReadText(section, "formLoadError", p.formLoadError, error)) return false;
    if (!ReadText(section, "formShowError", p.formShowError, error)) return false;
    if (!ReadChoice(section, "answer", kAnswers, p.answer, error)) return false;
    if (!ReadSeconds(section, "answerAfter", p.answerAfter, error)) return false;
    if (!ReadText(section, "purposes", p.purposes, error)) return false;
    // Checked whether or not the key was given; the default of ten '1' passes.
    if (p.purposes.size() != 10 || p.purposes.find_first_not_of("01") != std::string::npos) {
        error = "purposes: must be ten characters '0' or '1'";
        return false;
    }
    // Runs after the value checks, so a bad value is reported before a misspelt key. "answerafter"
    // is refused, while a key such as "_note" is let through unread.
    for (auto& [key, value] : section.items()) {
        static const char* kKnown[] = {"region", "deviceId", "stored", "updateLatency", "updateError", "formLatency",
                                       "formLoadError", "formShowError", "answer", "answerAfter", "purposes"};
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known && !key.starts_with("_")) {
            error = key + ": is not a setting of the consent kit";
            return false;
        }
    }
    out = std::move(p);
    return true;
}

bool ConsentProfile::Validate(const Json& section, std::string& error) {
    ConsentProfile scratch;
    return Read(section, scratch, error);
}

}  // namespace ConsentKit
