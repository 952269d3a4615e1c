#pragma once
#include <optional>
#include <string>

#include "src/ads/AdFormat.h"

// The ads layer's shared constants and switches, all kept in the stored settings:
// the connectivity test, the privacy-policy acceptance flag ("PrivacyPolicy"), the logs
// switch ("UseLogs") and the primary network's published test units. Main thread.
class AdConstants {
public:
    // The engine reports the network as reachable (carrier data or a local network). No
    // request is sent, so a network without working internet access still counts.
    static bool InternetAvailable();

    // The stored int "PrivacyPolicy" is exactly 1.
    static bool PolicyAccepted();
    // Stores "PrivacyPolicy" = 1 and writes the store to disk at once.
    static void AcceptPolicy();

    // Always on inside the editor; otherwise on once the stored int "UseLogs" is exactly 1
    // (it stays so in every later launch).
    static bool UseLogs();
    // The toast "Logs Enabled", then stores "UseLogs" = 1 and writes the store to disk.
    static void EnableLogs();

    // The primary network's published test unit for the format: one shared by Banner and
    // MREC, one each for Interstitial, Rewarded, AppOpen and NativeAd; nothing otherwise
    // (RewardedInt included).
    static std::optional<std::string> GetAdmobTestID(AdFormat format);
};
