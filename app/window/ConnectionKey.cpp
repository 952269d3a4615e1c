/*
 * Registers a hook in the Tweens phase that looks for a press of N, and flips the engine's
 * reachability on each press, with a log line and a toast.
 */
#include "app/window/ConnectionKey.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/os/Toasts.h"
#include "engine/platform/Application.h"

namespace App {

void ConnectionKey::Install() {
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Tweens, [] {
        if (Engine::Input::GetKeyDown(Engine::KeyCode::N)) Toggle();
    });
}

void ConnectionKey::Toggle() {
    using Engine::NetworkReachability;
    // The new state, not the current one: whichever kind of connection there was, it goes off, and
    // switching on again gives the local network.
    const bool offline = Engine::Application::internetReachability() != NetworkReachability::NotReachable;
    Engine::Application::SetInternetReachability(offline ? NetworkReachability::NotReachable
                                                         : NetworkReachability::ReachableViaLocalAreaNetwork);
    Engine::Debug::Log(offline ? "Window: network connection switched off" : "Window: network connection switched on");
    Engine::Toasts::Show(offline ? "Network off" : "Network on", false);
}

}  // namespace App
