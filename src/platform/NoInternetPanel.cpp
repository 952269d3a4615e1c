/*
 * Ties the game's pause, sound and banners to the panel's lifetime: Start applies them and
 * OnDestroy reverses them. The retry button does not destroy the panel itself; it asks
 * InternetPanelManager to, and that destruction leads to OnDestroy. While the device is still
 * offline, the button goes on to a toast or, through the operating-system bridge, to the Wi-Fi
 * picker.
 */
#include "src/platform/NoInternetPanel.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/FindObject.inl"
#include "engine/core/Runtime.h"
#include "engine/os/OsBridge.h"
#include "engine/os/OsClass.h"
#include "engine/os/OsObject.h"
#include "engine/platform/Application.h"
#include "src/ads/AdConstants.h"
#include "src/ads/AdsManager.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/platform/InternetPanelManager.h"
#include "src/platform/MobileToast.h"

void NoInternetPanel::Start() {
    m_started = true;
    PauseBackground(true);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->HideAllBanners();
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Monetization", "InternetPopup", "Show"});
}

void NoInternetPanel::OnDestroy() {
    // Only what the panel did is undone: a panel gone before its first frame paused nothing.
    if (!m_started) return;
    PauseBackground(false);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ResumeAllBanners();
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Monetization", "InternetPopup", "Hide"});
}

void NoInternetPanel::PauseBackground(bool value) {
    // Closing sets the scale to 1, whatever it was before the panel appeared. With PauseTimeScale
    // off, the scale is left alone both ways.
    if (PauseTimeScale) Engine::Time::SetTimeScale(value ? 0.0f : 1.0f);
    if (MuteAudioListner) Engine::AudioListener::SetPause(value);
}

void NoInternetPanel::Panel_RetryBtn() {
    // Tested afresh on each press, so the panel can go without waiting for the next poll or scene
    // change.
    if (AdConstants::InternetAvailable()) {
        // The ads manager's watch; a watch without an ads manager (tools, tests) is found in
        // the world.
        AdsManager* ads = AdsManager::Instance.Get();
        InternetPanelManager* manager = ads ? ads->InternetPanel.Get() : nullptr;
        if (!manager) manager = Engine::FindObjectOfType<InternetPanelManager>();
        // Going through the manager also clears its Panel handle. If no manager is found, the
        // panel stays.
        if (manager) manager->Hide(true);
        return;
    }
    ShowToast();
}

void NoInternetPanel::ShowToast() {
    if (Engine::Application::systemLanguage() == Engine::SystemLanguage::English) {
        MobileToast::Show(kToastText, false);
        return;
    }
    try {
        OpenWifiSettings();
    } catch (...) {
        MobileToast::Show(kToastText, false);
    }
}

void NoInternetPanel::OpenWifiSettings() {
    Engine::OsClass player(Engine::OsBridge::PlayerClassName);
    Engine::OsObject activity = player.GetStatic<Engine::OsObject>("currentActivity");
    Engine::OsClass wifiManager("android.net.wifi.WifiManager");
    const std::string action = wifiManager.GetStatic<std::string>("ACTION_PICK_WIFI_NETWORK");
    Engine::OsObject intent("android.content.Intent");
    // Android's setAction changes the intent in place and returns the same one, so starting
    // `intent` below carries the action.
    Engine::OsObject withAction = intent.Call<Engine::OsObject>("setAction", action);
    activity.Call("startActivity", intent);
}
