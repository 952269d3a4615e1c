#include "src/ads/AdConstants.h"

#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/platform/MobileToast.h"

bool AdConstants::InternetAvailable() {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}

bool AdConstants::PolicyAccepted() { return Engine::PlayerPrefs::GetInt("PrivacyPolicy", 0) == 1; }

void AdConstants::AcceptPolicy() {
    Engine::PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Engine::PlayerPrefs::Save();
}

bool AdConstants::UseLogs() {
    return Engine::Application::isEditor() || Engine::PlayerPrefs::GetInt("UseLogs", 0) == 1;
}

void AdConstants::EnableLogs() {
    MobileToast::Show("Logs Enabled", false);
    Engine::PlayerPrefs::SetInt("UseLogs", 1);
    Engine::PlayerPrefs::Save();
}

std::optional<std::string> AdConstants::GetAdmobTestID(AdFormat) { return std::nullopt; }
