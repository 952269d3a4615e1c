#pragma once
#include <string>

#include "engine/os/OsClassDefinition.h"

namespace Native {

// The makers' native plug-in, as the desktop runs it. On the operating-system side it is the
// class "com.plumvale.device.PVMonetization" (registered by Native::RegisterPlugins) with the
// static methods:
//
// - "logMessage"(string) and "logError"(string): append one entry to "monetization.log" in the
//   player's data folder: a UTC time stamp, the level (INFO or ERROR) and the text. A text of
//   several lines continues on lines indented by a tab, so no text can pass for an entry of
//   its own.
// - "getAdvertisingId"([activity]): the device's advertising id, a random version-4 UUID made
//   on first use from the system's random source and kept in the file "advertising_id" in the
//   data folder: the same on every later call and in every later run.
//
// Callable from any thread.
class PVMonetization {
public:
    static constexpr const char* ClassName = "com.plumvale.device.PVMonetization";

    static void LogMessage(const std::string& text);
    static void LogError(const std::string& text);
    static std::string GetAdvertisingId();

    static std::string LogFilePath();
    static std::string AdvertisingIdPath();

    // The class as the bridge sees it.
    static Engine::OsClassDefinition Definition();

    // Forgets what this process keeps in memory (the advertising id read or made), as a restart
    // of the app would; the files stay.
    static void ForgetProcessState();
};

}  // namespace Native
