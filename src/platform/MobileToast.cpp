#include "src/platform/MobileToast.h"

#include "engine/os/OsBridge.h"
#include "engine/os/OsClass.h"
#include "engine/os/OsObject.h"

namespace {
// The game's activity from the engine's player class, whose handle is released before the
// activity is returned.
Engine::OsObject CurrentActivity() {
    Engine::OsClass player(Engine::OsBridge::PlayerClassName);
    Engine::OsObject activity = player.GetStatic<Engine::OsObject>("currentActivity");
    player.Dispose();
    return activity;
}
}  // namespace

void MobileToast::Show(const std::string& message, bool isLong) {
    try {
        // The class handle is released when it goes out of scope, on every path out of here.
        Engine::OsClass toastClass("android.widget.Toast");
        Engine::OsObject activity = CurrentActivity();
        if (activity.IsNull()) return;
        int32_t duration = toastClass.GetStatic<int32_t>(isLong ? "LENGTH_LONG" : "LENGTH_SHORT");
        Engine::OsObject toast = toastClass.CallStatic<Engine::OsObject>("makeText", activity, message, duration);
        toast.Call("show");
    } catch (...) {
        // A toast is a courtesy: whatever went wrong on the other side, the caller carries on.
    }
}
