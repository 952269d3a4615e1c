#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The ads remote settings: the switches and numbers of the ads layer that the studio changes
// without a release. One record is "in force" at a time; everyone reads it through
// `AdsManager::RemoteSettings()`, whose state lives here (`InForce` / `PutInForce`) so that
// the record, its text form and its stored copy stay in one place.
//
// Text form (remote value under "AdsSettings" and the stored copy "RemoteValues"): one JSON
// object with members named as the fields. Reading starts from the constructor's defaults and
// overwrites only the members the text has; unknown members are ignored; a member of the wrong
// type (or an integer outside 32 bits, a non-finite threshold) refuses the whole text, so a
// half-understood record never gets in force. Writing gives all thirteen members in
// declaration order.
//
// Main thread only: the record in force and the stored settings are touched without a lock.
// The record in force belongs to the engine world: after a runtime reset it is loaded again.
struct AdsRemoteSettings {
    bool SetAppOpenPriorityOnAdmob = true;   // app-open ads from the primary network (else mediation)
    bool SetBannerPriorityOnAdmob = false;   // primary network's banner preferred (else mediation)
    bool EnableCollapsible = true;           // carried and stored only
    bool HideNativeAd = true;                // carried and stored only
    bool ShowInternetPanel = true;           // the connectivity watch may show its panel
    bool ShowMediationOn2GB = false;         // start mediation also on devices of <= 2048 MB
    int32_t NextInterstitialDelay = 20;      // carried and stored only
    float IdleScreenADThreshold = 30;        // carried and stored only
    int32_t firstAdLaunchLevel = 1;          // carried and stored only
    int32_t darkThemeTest = 1;               // dark-theme experiment switch
    int32_t redVignettTest = 1;              // red-vignette experiment switch
    int32_t FirstAdLaunchTest = 0;           // first-ad timer experiment switch
    bool StopIntAdOnIdle = false;            // carried and stored only

    // The stored-settings key of the copy in force.
    static constexpr std::string_view StoredKey = "RemoteValues";

    // Reads the text form over the defaults; nothing (and `error` naming the member) when the
    // text is not such an object.
    static std::optional<AdsRemoteSettings> FromJson(std::string_view text, std::string& error);
    // All thirteen members, declaration order, compact.
    std::string ToJson() const;

    bool operator==(const AdsRemoteSettings&) const = default;

    // The record in force, loaded on first use: from the stored "RemoteValues" when present
    // (a stored text that cannot be read is logged, left stored as it is, and the defaults
    // apply), else the defaults, which are then stored. Logs "Local RemoteValues : " and the
    // text used. The reference stays valid; its values change when a record is put in force.
    static const AdsRemoteSettings& InForce();
    // Puts `settings` in force, stores its text under "RemoteValues" and logs
    // "Cloud RemoteValues : " and the text.
    static void PutInForce(const AdsRemoteSettings& settings);
    // True once a record is in force in this process.
    static bool HasRecordInForce();
    // Where the record in force came from: the defaults, the stored copy or the cloud. Reads
    // only (the monetization overlay shows it); meaningful once a record is in force.
    enum class Origin { Defaults, Stored, Cloud };
    static Origin InForceOrigin();
    // Forgets the record in force (a fresh process, for tests); the stored copy stays.
    static void ResetInForce();
};
