/*
 * Answers the ads layer's questions from the engine's current state and PlayerPrefs, and maps ad
 * formats to test units. Nothing is cached, so a flag stored by AcceptPolicy or EnableLogs shows
 * in the next query.
 */
#include "src/ads/AdConstants.h"

#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/primary_ads/PrimaryAdsSdk.h"
#include "src/platform/MobileToast.h"

bool AdConstants::InternetAvailable() {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}

// A missing key reads as 0, so a fresh install counts as not accepted.
bool AdConstants::PolicyAccepted() { return Engine::PlayerPrefs::GetInt("PrivacyPolicy", 0) == 1; }

void AdConstants::AcceptPolicy() {
    Engine::PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Engine::PlayerPrefs::Save();
}

bool AdConstants::UseLogs() {
    // In the editor the first test decides, so a stored 0 cannot turn logs off there.
    return Engine::Application::isEditor() || Engine::PlayerPrefs::GetInt("UseLogs", 0) == 1;
}

void AdConstants::EnableLogs() {
    MobileToast::Show("Logs Enabled", false);
    Engine::PlayerPrefs::SetInt("UseLogs", 1);
    Engine::PlayerPrefs::Save();
}

std::optional<std::string> AdConstants::GetAdmobTestID(AdFormat format) {
    using PrimaryAds::PrimaryAdsSdk;
    using PrimaryAds::TestUnit;
    switch (format) {
        case AdFormat::Banner:
        case AdFormat::MREC: return PrimaryAdsSdk::TestAdUnitId(TestUnit::Banner);
        case AdFormat::Interstitial: return PrimaryAdsSdk::TestAdUnitId(TestUnit::Interstitial);
        case AdFormat::Rewarded: return PrimaryAdsSdk::TestAdUnitId(TestUnit::Rewarded);
        case AdFormat::AppOpen: return PrimaryAdsSdk::TestAdUnitId(TestUnit::AppOpen);
        case AdFormat::NativeAd: return PrimaryAdsSdk::TestAdUnitId(TestUnit::Native);
        // Leaves the switch for the empty result below, as does a number outside the enum.
        case AdFormat::RewardedInt: break;
    }
    return std::nullopt;
}
