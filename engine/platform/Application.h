#pragma once
#include <functional>
#include <string>

#include "engine/platform/NetworkReachability.h"
#include "engine/platform/SystemLanguage.h"

namespace Engine {

// The running application and what the device tells it. Defaults come from the machine
// (language from LC_ALL / LC_MESSAGES / LANG, reachability from its routing table); tests and
// the command line replace them through PlatformOverrides, and PlatformDefaults::Reset brings
// them back. Reachability, focus and the background state may be read from any thread.
class Application {
public:
    // The game's version; the app sets it at start-up ("0.0.0" until then).
    static std::string version();
    static void SetVersion(std::string version);
    static std::string identifier();
    static void SetIdentifier(std::string identifier);
    // The operating system the player runs on ("Linux").
    static std::string platform();
    // True while the game runs inside an editor rather than as a built player.
    static bool isEditor();
    static void SetIsEditor(bool editor);

    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Frames per second the frame driver aims at; -1 means the platform's default.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Whether the game keeps running its frames while in the background.
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    static bool isFocused();
    static void SetFocused(bool focused);

    // The background state: set while the game is covered (another app, a full-screen ad, the
    // browser). A change calls every state listener, in the order they were added, on the
    // calling thread. Removing a listener waits for a call in progress on another thread, so
    // once RemoveStateListener returns the listener is never called again; a listener may
    // remove itself or others while being called.
    static bool isInBackground();
    static void SetInBackground(bool inBackground);
    static int AddStateListener(std::function<void(bool inBackground)> listener);
    static void RemoveStateListener(int id);

    // Folder for the player's data (settings, logs), created on demand:
    // $XDG_DATA_HOME/strokewise, else ~/.local/share/strokewise, unless set (--data-dir).
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Creates the data folder when it is missing and checks that a file can be written there.
    // False, with the folder and the reason in `error`, when it cannot be used.
    static bool PreparePersistentDataPath(std::string& error);

    // Asks the frame driver to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();

    // Opens a web address (http, https or mailto) through the opener that the window layer
    // installs; headless, the address is only recorded and logged. Anything else is refused
    // with an error and not passed on: the address may come from remote settings.
    static void OpenURL(const std::string& url);
    static std::string LastOpenedURL();
    using URLOpener = std::function<void(const std::string& url)>;
    static void SetURLOpener(URLOpener opener);

    // Back to the machine's defaults. Listeners stay registered (their owners remove them);
    // a change of the background state on the way is notified to them.
    static void ResetToDefaults();
};

}  // namespace Engine
