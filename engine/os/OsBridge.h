#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/os/OsClassDefinition.h"

namespace Engine {

class OsInstance;

// The engine's bridge to the phone's operating system. Classes on the other side are looked
// up by name (OsClass), their objects are reached through handles (OsObject), and every handle
// is counted when it is opened and when it is released, so leaks show in tests.
//
// The desktop stands in for the phone (DesktopOs): toasts, the engine's player class with the
// current activity, intents, the application preferences and the browser. Plug-ins register
// their own classes; a plug-in that lives in a library the program may not reference directly
// adds a provider, which the first lookup of its class runs.
//
// Callable from any thread.
class OsBridge {
public:
    // The engine's player class on the other side; its static object field "currentActivity"
    // is the game's activity (null while there is none).
    static constexpr const char* PlayerClassName = "engine.player.Player";

    // Registers a class, replacing one of the same name (handles opened before keep the old
    // one).
    static void RegisterClass(OsClassDefinition definition);
    // `provide` is run (outside any lock of the bridge) by the first lookup of `className` that
    // finds no class, and is expected to register it.
    static void AddClassProvider(const std::string& className, std::function<void()> provide);
    static bool HasClass(const std::string& className);

    // The class of that name; raises OsBridgeException when there is none, even after its
    // provider ran.
    static std::shared_ptr<const OsClassDefinition> FindClass(const std::string& className);
    // A new object of a registered class, with the state the class keeps for it; for the
    // implementations of classes (a static method that returns an object).
    static std::shared_ptr<OsInstance> NewInstance(const std::string& className, std::any state = {});

    struct HandleCounts {
        int64_t opened = 0;
        int64_t released = 0;
        int64_t live() const { return opened - released; }
    };
    // Class handles (OsClass) opened and released for that class name since the start of the
    // process, and object handles (OsObject) for objects of that class.
    static HandleCounts ClassHandles(const std::string& className);
    static HandleCounts ObjectHandles(const std::string& className);

    // Handle bookkeeping; for OsClass and OsObject.
    static void NoteClassHandle(const std::string& className, bool opened);
    static void NoteObjectHandle(const std::string& className, bool opened);
};

}  // namespace Engine
