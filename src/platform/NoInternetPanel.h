#pragma once
#include "engine/core/Component.h"

// The component on the no-internet panel: while the panel is shown the game is paused (time
// scale 0) and silent, and the banners are hidden; all of it comes back when the panel is
// destroyed. The retry button removes the panel when the connection is back; otherwise it
// shows a toast on an English device and opens the Wi-Fi network picker on any other (the toast
// again if the picker cannot be opened).
class NoInternetPanel : public Engine::Component {
public:
    bool PauseTimeScale = true;
    bool MuteAudioListner = true;

    // Bound to the panel's retry button.
    void Panel_RetryBtn();

    void Start() override;
    void OnDestroy() override;

    static constexpr const char* kToastText = "No Internet Connection!";

private:
    void PauseBackground(bool value);
    void ShowToast();
    // Raises Engine::OsBridgeException (or another exception) when the picker cannot be opened.
    void OpenWifiSettings();

    bool m_started = false;
};
