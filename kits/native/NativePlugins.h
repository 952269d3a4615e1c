#pragma once

namespace Native {

// Registers the native plug-in classes with the operating-system bridge (those not registered
// yet). Idempotent; the app calls it at start-up. Anything that links this library's plug-ins
// also has the bridge run it on the first lookup of a plug-in class, so a forgotten call loses
// nothing.
void RegisterPlugins();

}  // namespace Native
