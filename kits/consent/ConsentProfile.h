#pragma once
#include <string>

#include <nlohmann/json.hpp>

// How the simulated consent kit behaves, from the "consent" section of the services profile
// (every key optional):
//
//   "region"           "EEA" or "other" (default "other"): where the device is; consent law
//                      applies in the EEA, where the kit asks for a choice.
//   "deviceId"         this device's hashed id, 32 hex digits and "_" (default: derived from
//                      the data folder); debug settings that list it get their simulated region.
//   "stored"           "keep" (default: whatever the kit stored in earlier runs), "none" (the
//                      stored choice is forgotten at start), "consent" or "do_not_consent" (a
//                      choice of an earlier run is already stored).
//   "updateLatency"    seconds of real time an information update takes (default 0.4).
//   "updateError"      non-empty: every update fails with this message.
//   "formLatency"      seconds of real time a form load takes (default 0.3).
//   "formLoadError"    non-empty: every form load fails with this message.
//   "formShowError"    non-empty: every form show fails with this message.
//   "answer"           how a headless run answers a form: "consent", "do_not_consent",
//                      "manage" (the choices in "purposes") or "never" (default "consent").
//   "answerAfter"      seconds of real time from showing the form to the answer (default 1.5).
//   "purposes"         ten '0'/'1', purpose 1 first: the "manage" answer (default "1111111111").
//
// In the window the player answers; the answer keys apply to headless runs only.
namespace ConsentKit {

struct ConsentProfile {
    enum class Region { EEA, Other };
    enum class Stored { Keep, None, Consent, DoNotConsent };
    enum class Answer { Consent, DoNotConsent, Manage, Never };

    Region region = Region::Other;
    std::string deviceId;  // empty: derived
    Stored stored = Stored::Keep;
    double updateLatency = 0.4;
    std::string updateError;
    double formLatency = 0.3;
    std::string formLoadError;
    std::string formShowError;
    Answer answer = Answer::Consent;
    double answerAfter = 1.5;
    std::string purposes = "1111111111";

    // Fills `out` from `section` (which may be empty). False with the field and what is wrong
    // ("answerAfter: must be a number of seconds from 0 to 3600"); `out` is then unchanged.
    static bool Read(const nlohmann::json& section, ConsentProfile& out, std::string& error);
    // The services profile's check of the section.
    static bool Validate(const nlohmann::json& section, std::string& error);
};

}  // namespace ConsentKit
