#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kits/consent/ConsentProfile.h"
#include "kits/consent/ConsentTypes.h"

// Shared between the kit's own files; not for callers.
namespace ConsentKit::Internal {

struct KitState {
    ConsentProfile profile;
    ConsentStatus status = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::Unknown;
    bool gdprApplies = false;
    bool formAvailable = false;
    bool configured = false;
    bool loggedDeviceId = false;
    int updates = 0;
    std::optional<ConsentRequestParameters> lastRequest;
};
// The kit's state, set up on first use (the default profile, the status of a stored choice).
KitState& State();

// Runs `fn` on the main thread at the input step of the first frame whose real time is at
// least `delaySeconds` later and that is not the current frame.
void Post(double delaySeconds, std::function<void()> fn);

// One line of the kit's journal, "consent.jsonl" in the data folder: {"event": event, ...fields}.
void Note(const char* event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());

// Stores the choice (ten '0'/'1') and writes the framework's values; status Obtained.
void RecordChoice(const std::string& purposes);
// The stored choice's purposes, or all ten off when none is stored.
std::string StoredPurposes();

}  // namespace ConsentKit::Internal
