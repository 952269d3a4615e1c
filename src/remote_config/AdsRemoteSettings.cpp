/*
 * Holds the ads settings in force and converts them to and from JSON. InForce loads the record
 * lazily from the stored text or the defaults, and PutInForce replaces it and the stored copy
 * together. Both first call SyncWorld, which drops a record belonging to an earlier engine world.
 * FromJson is the gate for stored text: it returns either a complete record or an error, so a
 * failed read changes nothing in force.
 */
#include "src/remote_config/AdsRemoteSettings.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/remote/MainThreadQueue.h"

namespace {

// One object for the whole process, so the reference InForce hands out never dangles.
AdsRemoteSettings s_record;
// False means s_record holds plain defaults that nobody has loaded yet, so its contents alone
// cannot tell whether loading is still due.
bool s_hasRecord = false;
uint64_t s_world = 0;

// A new engine world (a runtime reset) loads the record again, as a new process would.
void SyncWorld() {
    // s_origin is not touched here, since InForce sets it on each of its loading paths.
    const uint64_t world = RemoteKit::MainThreadQueue::CurrentWorld();
    if (world == s_world) return;
    s_world = world;
    s_record = AdsRemoteSettings{};
    s_hasRecord = false;
}
AdsRemoteSettings::Origin s_origin = AdsRemoteSettings::Origin::Defaults;

// One member of the record: its name and how it is read from and written to JSON.
template <class T>
bool ReadMember(const nlohmann::json& doc, const char* name, T& field, std::string& error) {
    auto it = doc.find(name);
    // An absent member counts as success and leaves the field at its default, so an older text
    // with fewer members still reads.
    if (it == doc.end()) return true;
    const nlohmann::json& v = *it;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) {
            error = std::string(name) + ": must be true or false";
            return false;
        }
        field = v.get<bool>();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // The JSON kind counts, not just the value: 20 is accepted, while 20.0 is a floating-point
        // number and is refused.
        if (!v.is_number_integer()) {
            error = std::string(name) + ": must be an integer";
            return false;
        }
        // Unsigned values above int64's range read as their wrapped value: test the kind first.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                   : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                      v.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
            error = std::string(name) + ": must fit a 32-bit integer";
            return false;
        }
        field = int32_t(v.get<int64_t>());
    } else {
        static_assert(std::is_same_v<T, float>);
        // Whole numbers pass here as well, so a threshold may be written as 30 or 30.5.
        if (!v.is_number()) {
            error = std::string(name) + ": must be a number";
            return false;
        }
        double d = v.get<double>();
        // Tested before narrowing: 1e39 is finite as a double but lies beyond the range of float.
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
            error = std::string(name) + ": must be a finite number";
            return false;
        }
        field = float(d);
    }
    return true;
}

}  // namespace

std::optional<AdsRemoteSettings> AdsRemoteSettings::FromJson(std::string_view text, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    // The object check then refuses valid JSON of another kind, such as an array or a bare number.
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    AdsRemoteSettings s;
    // The chain stops at the first member that fails, so the error names that one even if later
    // members are wrong too.
    bool ok = ReadMember(doc, "SetAppOpenPriorityOnAdmob", s.SetAppOpenPriorityOnAdmob, error) &&
              ReadMember(doc, "SetBannerPriorityOnAdmob", s.SetBannerPriorityOnAdmob, error) &&
              ReadMember(doc, "EnableCollapsible", s.EnableCollapsible, error) &&
              ReadMember(doc, "HideNativeAd", s.HideNativeAd, error) &&
              ReadMember(doc, "ShowInternetPanel", s.ShowInternetPanel, error) &&
              ReadMember(doc, "ShowMediationOn2GB", s.ShowMediationOn2GB, error) &&
              ReadMember(doc, "NextInterstitialDelay", s.NextInterstitialDelay, error) &&
              ReadMember(doc, "IdleScreenADThreshold", s.IdleScreenADThreshold, error) &&
              ReadMember(doc, "firstAdLaunchLevel", s.firstAdLaunchLevel, error) &&
              ReadMember(doc, "darkThemeTest", s.darkThemeTest, error) &&
              ReadMember(doc, "redVignettTest", s.redVignettTest, error) &&
              ReadMember(doc, "FirstAdLaunchTest", s.FirstAdLaunchTest, error) &&
              ReadMember(doc, "StopIntAdOnIdle", s.StopIntAdOnIdle, error);
    if (!ok) return std::nullopt;
    return s;
}

std::string AdsRemoteSettings::ToJson() const {
    // The ordered type keeps insertion order; the plain json type would sort the members by name.
    nlohmann::ordered_json j;
    j["SetAppOpenPriorityOnAdmob"] = SetAppOpenPriorityOnAdmob;
    j["SetBannerPriorityOnAdmob"] = SetBannerPriorityOnAdmob;
    j["EnableCollapsible"] = EnableCollapsible;
    j["HideNativeAd"] = HideNativeAd;
    j["ShowInternetPanel"] = ShowInternetPanel;
    j["ShowMediationOn2GB"] = ShowMediationOn2GB;
    j["NextInterstitialDelay"] = NextInterstitialDelay;
    j["IdleScreenADThreshold"] = double(IdleScreenADThreshold);
    j["firstAdLaunchLevel"] = firstAdLaunchLevel;
    j["darkThemeTest"] = darkThemeTest;
    j["redVignettTest"] = redVignettTest;
    j["FirstAdLaunchTest"] = FirstAdLaunchTest;
    j["StopIntAdOnIdle"] = StopIntAdOnIdle;
    return j.dump();
}

const AdsRemoteSettings& AdsRemoteSettings::InForce() {
    SyncWorld();
    // Once loaded, the stored text is not read again in this world, so a change made directly to
    // the stored key goes unnoticed until the next load.
    if (s_hasRecord) return s_record;
    std::string text;
    if (Engine::PlayerPrefs::HasKey(StoredKey)) {
        text = Engine::PlayerPrefs::GetString(StoredKey);
        std::string error;
        if (auto stored = FromJson(text, error)) {
            s_record = *stored;
            s_origin = Origin::Stored;
        } else {
            // Keep the stored text for a look later; the next successful fetch replaces it.
            Engine::Debug::LogWarning("Stored RemoteValues unreadable (" + error + "), defaults apply: " + text);
            s_record = AdsRemoteSettings{};
            s_origin = Origin::Defaults;
            // This text is only logged; unlike the branch for a missing key, nothing is written to
            // storage here.
            text = s_record.ToJson();
        }
    } else {
        s_record = AdsRemoteSettings{};
        s_origin = Origin::Defaults;
        text = s_record.ToJson();
        Engine::PlayerPrefs::SetString(StoredKey, text);
    }
    s_hasRecord = true;
    Engine::Debug::Log("Local RemoteValues : " + text);
    return s_record;
}

// SyncWorld has to come first. If the world had changed and were noticed only by the next InForce,
// that call would throw away the record just set. Assigning into the same object also means that
// references handed out earlier show the new values.
void AdsRemoteSettings::PutInForce(const AdsRemoteSettings& settings) {
    SyncWorld();
    s_record = settings;
    s_hasRecord = true;
    s_origin = Origin::Cloud;
    std::string text = settings.ToJson();
    Engine::PlayerPrefs::SetString(StoredKey, text);
    Engine::Debug::Log("Cloud RemoteValues : " + text);
}

// Does not load anything, so it stays false until InForce or PutInForce has run in the current
// world.
bool AdsRemoteSettings::HasRecordInForce() {
    SyncWorld();
    return s_hasRecord;
}

AdsRemoteSettings::Origin AdsRemoteSettings::InForceOrigin() { return s_origin; }

// The next InForce loads again from the stored copy, so settings saved by PutInForce come back
// with the origin Stored.
void AdsRemoteSettings::ResetInForce() {
    s_record = AdsRemoteSettings{};
    s_hasRecord = false;
    s_origin = Origin::Defaults;
}
