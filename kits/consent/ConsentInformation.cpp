/*
 * Holds the consent status, the privacy-options requirement and the form's availability in one
 * KitState, and runs the frame loop that delivers the kit's delayed work. State() sets the object
 * up on first use from the run's profile and the stored choice. Update works out the region at
 * once, waits out the latency as a posted task and then sets the three values together. A choice
 * made on the sheet goes through RecordChoice to the store, then to the IABTCF preferences, then
 * into the status. None of this is locked, so calls must come from one thread.
 */
#include "kits/consent/ConsentInformation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/os/OsPreferences.h"
#include "engine/platform/Application.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentKitInternal.h"
#include "kits/consent/ConsentStore.h"
#include "kits/consent/TcString.h"
#include "kits/services/Journal.h"
#include "kits/services/ServicesProfile.h"

namespace ConsentKit {
namespace Internal {
namespace {

constexpr const char* kJournal = "consent.jsonl";

// The due time is in real-time seconds since startup. The posting frame keeps a task from running
// in the frame that posted it, and the sequence number orders tasks with equal due times.
struct Task {
    double due;
    int64_t postedFrame;
    uint64_t seq;
    std::function<void()> fn;
};

// The weak token watches a shared one owned by the phase hook, so it expires when the runtime
// holding the hook goes away. The hooked flag tells that case from the very first hook.
struct Loop {
    std::vector<Task> tasks;
    uint64_t nextSeq = 0;
    std::weak_ptr<int> hookToken;
    bool hooked = false;
};
Loop& L() {
    static Loop loop;
    return loop;
}

void RunDue() {
    Loop& loop = L();
    Engine::Runtime& rt = Engine::Runtime::Get();
    const double now = rt.realtimeSinceStartup();
    const int64_t frame = rt.frameCount();
    // Due tasks in due order, then posting order; a task may post more, which wait for a
    // later frame.
    std::vector<Task> due;
    // The predicate is true for tasks to keep, so the due ones gather at the tail and are moved
    // out before any of them runs. At time 10.0 in frame 50, a task due at 10.0 and posted in
    // frame 49 runs, while one posted in frame 50 waits. The small tolerance absorbs rounding in
    // the due time.
    auto keep = std::stable_partition(loop.tasks.begin(), loop.tasks.end(),
                                      [&](const Task& t) { return !(t.due <= now + 1e-9 && t.postedFrame < frame); });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(loop.tasks.end()));
    loop.tasks.erase(keep, loop.tasks.end());
    // Sequence numbers are unique, so this order is total and an unstable sort gives the same
    // result every time.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Task& t : due) t.fn();
}

void EnsureHooked() {
    Loop& loop = L();
    // A live token means the hook is still in place; without this return each Post would add
    // another hook.
    if (!loop.hookToken.expired()) return;
    // A new world: whatever was pending belonged to the old one.
    if (loop.hooked) loop.tasks.clear();
    // After this function returns, the hook's lambda is the lasting owner of the token. The
    // capture looks idle but must stay, or the token would expire at once and the next Post would
    // clear the pending tasks.
    auto token = std::make_shared<int>(0);
    loop.hookToken = token;
    loop.hooked = true;
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Input, [token] { RunDue(); });
}

int64_t NowDeciseconds() {
    using namespace std::chrono;
    // Tenths of a second, the unit in which a TC string counts time, cut down: 1700000000123 ms
    // gives 17000000001.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

std::string LanguageCode() {
    using L = Engine::SystemLanguage;
    switch (Engine::Application::systemLanguage()) {
        case L::French: return "FR";
        case L::German: return "DE";
        case L::Spanish: return "ES";
        case L::Italian: return "IT";
        case L::Portuguese: return "PT";
        case L::Russian: return "RU";
        case L::Japanese: return "JA";
        case L::Korean: return "KO";
        case L::Chinese:
        case L::ChineseSimplified:
        case L::ChineseTraditional: return "ZH";
        case L::Arabic: return "AR";
        case L::Turkish: return "TR";
        case L::Dutch: return "NL";
        case L::Polish: return "PL";
        case L::Ukrainian: return "UK";
        case L::Indonesian: return "ID";
        case L::Thai: return "TH";
        case L::Vietnamese: return "VI";
        // A language without a case above is reported as English, so the code always has two
        // letters.
        default: return "EN";
    }
}

// The vendors the app works with: the primary ad network and the mediation network.
const std::vector<int> kVendors = {1, 2};

void WriteFrameworkValues(const StoredChoice& choice) {
    TcCore core;
    core.created = choice.created;
    core.lastUpdated = choice.updated;
    core.cmpId = 300;
    core.cmpVersion = 1;
    core.consentScreen = 1;
    core.consentLanguage = LanguageCode();
    core.vendorListVersion = 48;
    core.tcfPolicyVersion = 4;
    core.SetPurposeConsentsText(choice.purposes);
    // Purposes that may rest on legitimate interest (2 and 7 to 10) are disclosed as such.
    for (int p : {2, 7, 8, 9, 10}) core.purposesLITransparency.set(size_t(p - 1));
    // One consented purpose is enough to list the vendors: "0000001000" lists them, "0000000000"
    // does not. The legitimate-interest list below does not depend on the choice.
    if (choice.purposes.find('1') != std::string::npos) core.vendorConsents = kVendors;
    core.vendorLegitimateInterests = kVendors;
    std::string tc, error;
    if (!EncodeTcString(core, tc, error)) {
        Engine::Debug::LogError("Consent kit: could not write the TC string: " + error);
        // An empty text selects the nullopt change below, so the new purposes are not written
        // beside a string that failed to encode.
        tc.clear();
    }
    std::map<std::string, std::optional<Engine::OsPreferences::Value>> changes;
    changes["IABTCF_PurposeConsents"] = Engine::OsPreferences::Value(choice.purposes);
    changes["IABTCF_gdprApplies"] = Engine::OsPreferences::Value(int32_t(1));
    if (tc.empty())
        changes["IABTCF_TCString"] = std::nullopt;
    else
        changes["IABTCF_TCString"] = Engine::OsPreferences::Value(tc);
    Engine::OsPreferences::Apply(changes, false);
}

// Brings the store and the framework's preferences in line with the profile's stored setting, then
// the status. State() passes true for a new kit and Configure passes false for a running one.
void ApplyStoredSetting(KitState& s, bool fresh) {
    using S = ConsentProfile::Stored;
    switch (s.profile.stored) {
        case S::Keep: break;
        case S::None:
            ConsentStore::Forget();
            Engine::OsPreferences::Apply({{"IABTCF_PurposeConsents", std::nullopt},
                                          {"IABTCF_gdprApplies", std::nullopt},
                                          {"IABTCF_TCString", std::nullopt}},
                                         false);
            break;
        case S::Consent:
        case S::DoNotConsent: {
            const std::string purposes = s.profile.stored == S::Consent ? "1111111111" : "0000000000";
            const int64_t now = NowDeciseconds();
            // Both times are now, even over an earlier choice; RecordChoice, by contrast, carries
            // the earlier creation time on.
            StoredChoice choice{purposes, now, now};
            ConsentStore::Save(choice);
            WriteFrameworkValues(choice);
            break;
        }
    }
    // A fresh kit knows only what is stored; a profile applied later changes what an update
    // found only where it changed the stored choice.
    if (fresh) {
        // A stored choice gives Obtained before any update, while the privacy requirement stays
        // Unknown until one completes.
        s.status = ConsentStore::Load() ? ConsentStatus::Obtained : ConsentStatus::Unknown;
        s.privacy = PrivacyOptionsRequirementStatus::Unknown;
        s.formAvailable = false;
    } else if (s.profile.stored == S::None) {
        // Only the status falls back here; the privacy requirement and form availability keep what
        // the last update found.
        s.status = ConsentStatus::Unknown;
    } else if (s.profile.stored != S::Keep) {
        s.status = ConsentStatus::Obtained;
    }
}

}  // namespace

KitState& State() {
    static KitState state;
    if (!state.configured) {
        // Set before the work below, so a nested call to State() would not start the setup again.
        state.configured = true;
        // The run's profile was checked when it was loaded; a section refused here (a profile
        // set up by a tool without that check) leaves the defaults.
        std::string error;
        if (!ConsentProfile::Read(Services::ServicesProfile::Section("consent"), state.profile, error))
            Engine::Debug::LogError("Consent kit: the profile's consent section is refused (" + error +
                                    "); the defaults apply");
        ApplyStoredSetting(state, true);
    }
    return state;
}

void Post(double delaySeconds, std::function<void()> fn) {
    // Must come before the push: in a new world it clears the old tasks, and would take the new
    // one with them.
    EnsureHooked();
    Loop& loop = L();
    Engine::Runtime& rt = Engine::Runtime::Get();
    // A negative delay counts as zero, and even a zero delay waits for a later frame because of
    // the recorded frame number.
    loop.tasks.push_back({rt.realtimeSinceStartup() + std::max(0.0, delaySeconds), rt.frameCount(), loop.nextSeq++,
                          std::move(fn)});
}

void Note(const char* event, nlohmann::ordered_json fields) {
    // The ordered object keeps insertion order, so the event name leads the line and the fields
    // follow as given.
    nlohmann::ordered_json line = {{"event", event}};
    for (auto& [key, value] : fields.items()) line[key] = value;
    Services::Journal::Write(kJournal, line);
}

void RecordChoice(const std::string& purposes) {
    KitState& s = State();
    const int64_t now = NowDeciseconds();
    StoredChoice choice{purposes, now, now};
    // A changed choice keeps its first creation time: made at 100 and changed at 250, it is stored
    // as created 100, updated 250.
    if (auto earlier = ConsentStore::Load()) choice.created = earlier->created;
    ConsentStore::Save(choice);
    WriteFrameworkValues(choice);
    s.status = ConsentStatus::Obtained;
    Engine::Debug::Log("Consent kit: choice stored, purposes " + purposes);
    Note("choice", {{"purposes", purposes}, {"status", std::string(ToString(s.status))}});
}

std::string StoredPurposes() {
    if (auto choice = ConsentStore::Load()) return choice->purposes;
    // With nothing stored the sheet opens with every purpose off.
    return "0000000000";
}

}  // namespace Internal

using Internal::State;

void ConsentInformation::Update(const ConsentRequestParameters& request, UpdateCallback onUpdate) {
    Internal::KitState& s = State();
    ++s.updates;
    s.lastRequest = request;
    const std::string device = DeviceHashedId();
    if (!s.loggedDeviceId) {
        s.loggedDeviceId = true;
        Engine::Debug::Log("Consent kit: this device's hashed id for the debug settings is " + device);
    }
    bool eea = s.profile.region == ConsentProfile::Region::EEA;
    // The debug geography counts only when this device's id is in the request's list. With the
    // profile's region set to EEA, a listed device asking for another geography gets false, while
    // an unlisted one stays true.
    if (request.debugSettings && request.debugSettings->geography != DebugGeography::Disabled) {
        const auto& ids = request.debugSettings->testDeviceHashedIds;
        if (std::find(ids.begin(), ids.end(), device) != ids.end())
            eea = request.debugSettings->geography == DebugGeography::EEA;
    }
    // Copied, as the region is, because the profile may be replaced before the posted task runs.
    const std::string error = s.profile.updateError;
    Internal::Note("update", {{"underAge", request.tagForUnderAgeOfConsent},
                              {"debugGeography", std::string(ToString(request.debugSettings ? request.debugSettings->geography
                                                                                              : DebugGeography::Disabled))},
                              {"eea", eea}});
    Internal::Post(s.profile.updateLatency, [eea, error, onUpdate = std::move(onUpdate)] {
        Internal::KitState& st = State();
        // A failed update leaves the status, privacy requirement and availability as they were, so
        // a choice obtained earlier still lets ads be requested.
        if (!error.empty()) {
            Engine::Debug::LogWarning("Consent kit: information update failed: " + error);
            Internal::Note("update_failed", {{"error", error}});
            if (onUpdate) onUpdate(FormError{1, error});
            return;
        }
        st.gdprApplies = eea;
        if (eea) {
            // The store is read when the update completes, so a choice made during the latency
            // already counts.
            const bool stored = ConsentStore::Load().has_value();
            st.status = stored ? ConsentStatus::Obtained : ConsentStatus::Required;
            st.privacy = PrivacyOptionsRequirementStatus::Required;
            st.formAvailable = true;
        } else {
            st.status = ConsentStatus::NotRequired;
            st.privacy = PrivacyOptionsRequirementStatus::NotRequired;
            st.formAvailable = false;
            // Only this key is written; purposes and a TC string from an earlier choice stay in
            // the preferences.
            Engine::OsPreferences::SetInt("IABTCF_gdprApplies", 0);
        }
        Engine::Debug::Log(std::string("Consent kit: information updated, status ") + std::string(ToString(st.status)));
        Internal::Note("updated", {{"status", std::string(ToString(st.status))},
                                   {"privacyOptions", std::string(ToString(st.privacy))}});
        if (onUpdate) onUpdate(std::nullopt);
    });
}

ConsentStatus ConsentInformation::GetConsentStatus() { return State().status; }

bool ConsentInformation::CanRequestAds() {
    const ConsentStatus s = State().status;
    // Obtained means that a choice was made, not that it was a yes: "0000000000" also passes.
    // Unknown and Required do not.
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() { return State().privacy; }

bool ConsentInformation::IsConsentFormAvailable() { return State().formAvailable; }

void ConsentInformation::Reset() {
    // The profile, the update count and the last request are kept. An update still waiting out its
    // latency is not cancelled and sets these values again when it completes.
    Internal::KitState& s = State();
    ConsentStore::Forget();
    Engine::OsPreferences::Apply(
        {{"IABTCF_PurposeConsents", std::nullopt}, {"IABTCF_gdprApplies", std::nullopt}, {"IABTCF_TCString", std::nullopt}},
        false);
    s.status = ConsentStatus::Unknown;
    s.privacy = PrivacyOptionsRequirementStatus::Unknown;
    s.formAvailable = false;
}

void ConsentInformation::Configure(const ConsentProfile& profile) {
    // This first lets the run's own profile section be read and applied, so that later setup
    // cannot overwrite the profile given here.
    Internal::KitState& s = State();
    s.profile = profile;
    Internal::ApplyStoredSetting(s, false);
}

const ConsentProfile& ConsentInformation::profile() { return State().profile; }

std::string ConsentInformation::DeviceHashedId() {
    const Internal::KitState& s = State();
    // Used exactly as written, without upper-casing; Update compares ids character by character,
    // so a test-device list must match its case.
    if (!s.profile.deviceId.empty()) return s.profile.deviceId;
    // Stable for a data folder, as an advertising id is for a device.
    auto fnv = [](const std::string& text, uint64_t h) {
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    };
    const std::string seed = Engine::Application::persistentDataPath();
    char out[40];
    // Two hashes of the same path from different starting values give 16 hex digits each; with the
    // underscore and the terminator that takes 34 of the 40 bytes.
    std::snprintf(out, sizeof out, "%016llx%016llx_", static_cast<unsigned long long>(fnv(seed, 1469598103934665603ull)),
                  static_cast<unsigned long long>(fnv(seed, 7809847782465536322ull)));
    std::string id(out);
    for (char& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

std::optional<ConsentRequestParameters> ConsentInformation::LastRequest() { return State().lastRequest; }
int ConsentInformation::UpdateCount() { return State().updates; }

void ConsentInformation::ResetToDefaults() {
    Internal::KitState& s = State();
    // Pending callbacks are dropped unanswered, before the state they would act on is replaced.
    // The phase hook stays in place for later posts.
    Internal::L().tasks.clear();
    ConsentForm::ResetForms();
    s = Internal::KitState{};
    // The blank state is unconfigured, so this call sets it up again from the run's profile. If
    // that profile keeps the store as it is, a saved choice survives and the status starts as
    // Obtained.
    State();
}

}  // namespace ConsentKit
