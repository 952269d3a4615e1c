#pragma once
#include <string>
#include <vector>

#include "engine/os/OsClassDefinition.h"

namespace Engine {

// The desktop standing in for the phone's operating system behind OsBridge. Its classes:
//
// - "android.widget.Toast": static int fields "LENGTH_SHORT" (0) and "LENGTH_LONG" (1); static
//   "makeText"(context, text, int duration) gives a toast object whose "show"() queues it in
//   Toasts (2.0 s short, 3.5 s long; any duration other than LENGTH_LONG is short).
// - OsBridge::PlayerClassName ("engine.player.Player"): static object field "currentActivity",
//   the game's activity ("android.app.Activity"), or null while SetActivityPresent(false).
// - "android.app.Activity": "startActivity"(intent) opens what the intent asks for and records
//   it (StartedIntents): the Wi-Fi network picker or Wi-Fi settings, and addresses to view, which
//   go to Application::OpenURL. Any other intent raises, as a phone does when no activity
//   handles it.
// - "android.content.Intent": constructed from nothing, an action, or an action and an address
//   ("android.net.Uri"); "setAction"(string) and "setData"(uri) return the intent; "getAction"();
//   static "ACTION_VIEW".
// - "android.net.Uri": static "parse"(string); "toString"().
// - "android.net.wifi.WifiManager": static "ACTION_PICK_WIFI_NETWORK".
// - "android.preference.PreferenceManager": static "getDefaultSharedPreferences"(context) gives
//   "android.content.SharedPreferences" over OsPreferences: "getString"(key, default),
//   "getInt"(key, default) (a value of the other kind raises), "contains"(key), "edit"() gives
//   an editor ("putString", "putInt", "remove", "clear" return it; "apply"() and "commit"()
//   write the changes at once; "commit" answers true).
class DesktopOs {
public:
    static constexpr const char* ActionPickWifiNetwork = "android.net.wifi.PICK_WIFI_NETWORK";
    static constexpr const char* ActionWifiSettings = "android.settings.WIFI_SETTINGS";
    static constexpr const char* ActionView = "android.intent.action.VIEW";

    // The classes above; the bridge installs them on its first use.
    static std::vector<OsClassDefinition> Classes();

    // Whether the engine's player has an activity (tests take it away).
    static void SetActivityPresent(bool present);
    static bool activityPresent();

    struct StartedIntent {
        std::string action;
        std::string data;  // the address of a view intent, else empty
    };
    static std::vector<StartedIntent> StartedIntents();

    // Back to a fresh phone for tests: the activity present, no intents recorded, no toasts,
    // the desktop's classes installed again (replacing any test doubles). The preferences are
    // files in the data folder and stay.
    static void Reset();
};

}  // namespace Engine
