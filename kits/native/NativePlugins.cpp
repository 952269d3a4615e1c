#include "kits/native/NativePlugins.h"

#include "engine/os/OsBridge.h"
#include "kits/native/PVMonetization.h"

namespace Native {

void RegisterPlugins() {
    // A class already there (registered before, or a test's double) is left as it is.
    if (!Engine::OsBridge::HasClass(PVMonetization::ClassName))
        Engine::OsBridge::RegisterClass(PVMonetization::Definition());
}

namespace {
// Whatever pulls this file into the program (a call of RegisterPlugins, the monetization
// logger) also has the bridge register the plug-ins on the first lookup of their class, in
// case the app never calls RegisterPlugins itself.
const bool providerInstalled = [] {
    Engine::OsBridge::AddClassProvider(PVMonetization::ClassName, [] { RegisterPlugins(); });
    return true;
}();
}  // namespace

}  // namespace Native
