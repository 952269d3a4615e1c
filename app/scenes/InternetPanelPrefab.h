#pragma once

// The no-internet panel asset, "Prefabs/InternetPanel": a full-screen page in the colours of
// the theme in force when it opens (day or night), a crossed-out Wi-Fi sign, a line of text and
// a retry button bound to NoInternetPanel::Panel_RetryBtn. Registered with the engine's
// resources; the connectivity watch instantiates it while the device is offline.
class InternetPanelPrefab {
public:
    static constexpr const char* kPath = "Prefabs/InternetPanel";
    // The canvas order: in front of the game and its dialogs, behind the consent form.
    static constexpr int kSortingOrder = 900;

    static void Register();
};
